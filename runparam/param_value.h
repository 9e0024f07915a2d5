// CZVRunParamModuleValue: one name or value of a parameter entry, with its escaped
// length cached because the serialised size is computed before every serialisation.
#pragma once

#include <cstddef>

#include "zv_string.h"

class CZVRunParamModuleValue {
 public:
  CZVRunParamModuleValue() = default;
  CZVRunParamModuleValue(CZVRunParamModuleValue&&) = default;
  CZVRunParamModuleValue& operator=(CZVRunParamModuleValue&&) = default;
  virtual ~CZVRunParamModuleValue() = default;

  // Stores text (null stores nothing). With decode on, %xx escapes are decoded and an
  // empty result leaves no text at all (reads as null). Returns false when memory runs out.
  bool Set(const char* text, bool decode);

  void TrimBlanks();

  // Null when no text is stored.
  const char* Get() const { return text_.Get(); }
  size_t Length() const { return text_.Length(); }
  bool IsEmpty() const { return text_.IsEmpty(); }
  // Bytes in escaped form; as_name when the text is an entry's name (param_escape.h).
  size_t EscapedLength(bool as_name = false) const;

 private:
  NS_ZVRunParamModuleLib::_CZVString text_;
  mutable size_t escaped_length_ = 0;
  mutable bool escaped_length_valid_ = false;
  mutable bool escaped_as_name_ = false;
};
