#include "param_escape.h"

#include "hex_text.h"

namespace NS_ZVRunParamModuleLib {
namespace {

bool NeedsEscape(char c, size_t index, bool as_name) {
  return c == '%' || c == '=' || c == ';' || (as_name && index == 0 && c == '<');
}

}  // namespace

size_t EscapedLength(const char* text, size_t length, bool as_name) {
  size_t escaped = length;
  for (size_t i = 0; i < length; ++i) {
    if (NeedsEscape(text[i], i, as_name)) escaped += 2;
  }
  return escaped;
}

size_t EscapeInto(const char* text, size_t length, char* out, size_t capacity, bool as_name) {
  static const char kDigits[] = "0123456789abcdef";
  size_t written = 0;
  for (size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (NeedsEscape(static_cast<char>(c), i, as_name)) {
      if (capacity - written < 3) return 0;
      out[written++] = '%';
      out[written++] = kDigits[c >> 4];
      out[written++] = kDigits[c & 0x0F];
    } else {
      if (capacity - written < 1) return 0;
      out[written++] = static_cast<char>(c);
    }
  }
  return written;
}

size_t UnescapeInPlace(char* text, size_t length) {
  size_t out = 0;
  for (size_t in = 0; in < length; ++in) {
    if (text[in] == '%' && in + 2 < length) {
      const int high = HexDigitValue(text[in + 1]);
      const int low = HexDigitValue(text[in + 2]);
      if (high >= 0 && low >= 0) {
        text[out++] = static_cast<char>((high << 4) | low);
        in += 2;
        continue;
      }
    }
    text[out++] = text[in];
  }
  text[out] = '\0';
  return out;
}

}  // namespace NS_ZVRunParamModuleLib
