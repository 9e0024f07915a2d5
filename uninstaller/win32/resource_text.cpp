// Loading of string resources.
#include "resource_text.h"

// The text is cut to 1023 characters; a missing id makes LoadStringA return 0, which gives the
// empty string.
std::string LoadResourceText(HINSTANCE instance, UINT id) {
  char buffer[1024];
  const int length = LoadStringA(instance, id, buffer, sizeof(buffer));
  return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}

std::wstring LoadResourceTextW(HINSTANCE instance, UINT id) {
  wchar_t buffer[1024];
  // The wide call counts its buffer size in characters, not bytes.
  const int length = LoadStringW(instance, id, buffer, sizeof(buffer) / sizeof(buffer[0]));
  return length > 0 ? std::wstring(buffer, static_cast<size_t>(length)) : std::wstring();
}
