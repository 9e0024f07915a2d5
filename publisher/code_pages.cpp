/*
 * Converts text between UTF-8, UTF-16 and CP949 through iconv. Every public function goes through
 * one Convert loop, which opens a descriptor for the pair of code sets, feeds the input through a
 * fixed 256-byte buffer and appends each chunk to the output. UTF-16 travels to and from iconv as
 * little-endian byte strings: Narrow builds them, and Utf8ToUtf16 puts the pairs back together.
 * Only Cp949ToUtf8 asks for substitution; the other functions return false at the first input they
 * cannot convert.
 */
#include "code_pages.h"

#include <iconv.h>

#include <cerrno>
#include <memory>

namespace {

struct IconvCloser {
  void operator()(void* descriptor) const { iconv_close(static_cast<iconv_t>(descriptor)); }
};

// Converts bytes between code sets; false at the first character without a form in to
// (unless substitute is set, which writes '?' for it and goes on).
bool Convert(const char* to, const char* from, const std::string& in, std::string* out, size_t unit = 1,
             bool substitute = false) {
  out->clear();
  iconv_t raw = iconv_open(to, from);
  if (raw == reinterpret_cast<iconv_t>(-1)) return false;
  // The unique_ptr closes the descriptor on every return path below, the early false returns
  // included.
  std::unique_ptr<void, IconvCloser> descriptor(raw);
  char* source = const_cast<char*>(in.data());
  size_t left = in.size();
  char buffer[256];
  while (left > 0) {
    char* target = buffer;
    size_t room = sizeof(buffer);
    const size_t result = iconv(raw, &source, &left, &target, &room);
    out->append(buffer, static_cast<size_t>(target - buffer));
    // E2BIG only means the 256-byte buffer filled up: its bytes are already appended and the loop
    // resumes where iconv stopped. Any other error is a bad or untranslatable sequence. With
    // substitution on, it is replaced by one '?' and unit bytes are skipped.
    if (result == static_cast<size_t>(-1) && errno != E2BIG) {
      if (!substitute || left < unit) return false;
      out->push_back('?');
      source += unit;
      left -= unit;
    }
  }
  return true;
}

// Lays each code unit out low byte first, matching the "UTF-16LE" name handed to iconv; U+AC00,
// for example, becomes the bytes 0x00, 0xAC.
std::string Narrow(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) {
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  }
  return out;
}

}  // namespace

bool Utf16ToCp949(const std::u16string& text, std::string* out) { return Convert("CP949", "UTF-16LE", Narrow(text), out); }
bool Utf8ToCp949(const std::string& text, std::string* out) { return Convert("CP949", "UTF-8", text, out); }
// The result of Convert is ignored because substitution lets it finish past bad bytes; whatever
// was converted is returned.
std::string Cp949ToUtf8(const std::string& text) {
  std::string out;
  Convert("UTF-8", "CP949", text, &out, 1, true);
  return out;
}


bool Utf8ToUtf16(const std::string& text, std::u16string* out) {
  std::string bytes;
  if (!Convert("UTF-16LE", "UTF-8", text, &bytes)) return false;
  out->clear();
  // Rebuilds each code unit from two bytes, low first; the i + 1 bound leaves out a trailing odd
  // byte.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    out->push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8));
  }
  return true;
}
