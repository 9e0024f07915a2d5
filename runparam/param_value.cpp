#include "param_value.h"

#include <cstring>

#include "param_escape.h"

using NS_ZVRunParamModuleLib::EscapedLength;
using NS_ZVRunParamModuleLib::UnescapeInPlace;

bool CZVRunParamModuleValue::Set(const char* text, bool decode) {
  escaped_length_valid_ = false;
  if (text == nullptr) {
    text_.Clear();
    return true;
  }
  if (!decode) return text_.Assign(text);

  const size_t length = std::strlen(text);
  if (length == 0) {
    text_.Clear();
    return true;
  }
  char* buffer = text_.GetBuffer(length + 1);
  if (buffer == nullptr) return false;
  std::memmove(buffer, text, length + 1);  // text may lie in the old buffer
  text_.ReleaseBuffer(UnescapeInPlace(buffer, length));
  return true;
}

void CZVRunParamModuleValue::TrimBlanks() {
  text_.TrimBlanks();
  escaped_length_valid_ = false;
}

size_t CZVRunParamModuleValue::EscapedLength(bool as_name) const {
  if (!escaped_length_valid_ || escaped_as_name_ != as_name) {
    escaped_length_ =
        text_.IsNull() ? 0 : ::NS_ZVRunParamModuleLib::EscapedLength(text_.Get(), text_.Length(), as_name);
    escaped_length_valid_ = true;
    escaped_as_name_ = as_name;
  }
  return escaped_length_;
}
