/*
 * Decides whether the script, update and run-wizard URLs belong to the portal. The script and
 * wizard checks compare a case-blind prefix against the configured base URLs. The update check
 * first parses the host out of the URL and then tests it against the configured domain suffixes.
 * Only ASCII letters are folded, so any other byte must match exactly.
 */
#include "portal_urls.h"

#include <cctype>
#include <cstring>

#include "portal_config.h"

namespace {

// Changes only 'A' to 'Z', whatever the C locale, so results do not depend on locale settings.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerAscii(const std::string& text) {
  std::string lower(text);
  for (char& c : lower) c = LowerAscii(c);
  return lower;
}

// Allowed after the scheme's first letter; the unsigned cast keeps high bytes in range for
// isalnum.
bool IsSchemeChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

}  // namespace

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  const size_t length = std::strlen(prefix);
  // A text shorter than the prefix cannot match; an empty prefix matches every text.
  if (text.size() < length) return false;
  for (size_t i = 0; i < length; ++i) {
    if (LowerAscii(text[i]) != LowerAscii(prefix[i])) return false;
  }
  return true;
}

bool ExtractUrlHost(const std::string& url, std::string* host) {
  const size_t colon = url.find(':');
  // The first ':' ends the scheme, which must be non-empty and start with a letter; "C:\x" passes
  // here but fails on the "//" test.
  if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0]))) return false;
  for (size_t i = 0; i < colon; ++i) {
    if (!IsSchemeChar(url[i])) return false;
  }
  if (url.compare(colon + 1, 2, "//") != 0) return false;
  const size_t begin = colon + 3;
  size_t end = url.find_first_of("/\\?#", begin);
  if (end == std::string::npos) end = url.size();
  std::string authority = url.substr(begin, end - begin);
  const size_t at = authority.rfind('@');
  if (at != std::string::npos) authority.erase(0, at + 1);
  // A bracketed IPv6 host keeps everything through ']' and drops what follows, port included; a
  // missing ']' is refused.
  if (!authority.empty() && authority[0] == '[') {
    const size_t close = authority.find(']');
    if (close == std::string::npos) return false;
    authority.erase(close + 1);
  } else {
    const size_t port = authority.find(':');
    if (port != std::string::npos) authority.erase(port);
  }
  if (authority.empty()) return false;
  *host = authority;
  return true;
}

UpdateResult CheckScriptUrl(const std::string& script_url) {
  return StartsWithNoCase(script_url, kPortalPatchBaseUrl) ? UR_SUCCESS : UR_INVALID_URL;
}

UpdateResult CheckUpdateUrl(const std::string& update_url) {
  std::string host;
  if (!ExtractUrlHost(update_url, &host)) return UR_INVALID_URL;
  // Host names compare without regard to case.
  host = LowerAscii(host);
  for (const char* suffix : kPortalDomainSuffixes) {
    const std::string lower_suffix = LowerAscii(suffix);
    if (lower_suffix.empty()) continue;
    // find returns the first occurrence: host "a.example.com.example.com" with suffix
    // ".example.com" has it at 1, and 1 + 12 is not 25, so the host is refused.
    const size_t found = host.find(lower_suffix);
    if (found != std::string::npos && found + lower_suffix.size() == host.size()) return UR_SUCCESS;
  }
  return UR_INVALID_URL;
}

UpdateResult CheckWizardUrl(const std::string& wizard_url) {
  if (StartsWithNoCase(wizard_url, kPortalTestServerBaseUrl)) return UR_SUCCESS;
  if (StartsWithNoCase(wizard_url, kPortalCdnCommonBaseUrl)) return UR_SUCCESS;
  return UR_INVALID_URL;
}
