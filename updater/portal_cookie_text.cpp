/*
 * Joins a cookie's name, value and domain into one text, after refusing null inputs and values
 * holding separators or control bytes.
 */
#include "portal_cookie_text.h"

bool BuildPortalCookie(const char* name, const char* value, const char* domain, std::string* out) {
  if (name == nullptr || value == nullptr || domain == nullptr) return false;
  for (const char* p = value; *p != '\0'; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    // An empty value never enters this loop and is accepted, giving "<name>=; path=/;
    // domain=<domain>".
    if (c < 0x20 || c == 0x7F || c == ';' || c == ',') return false;
  }
  *out = std::string(name) + "=" + value + "; path=/; domain=" + domain;
  return true;
}
