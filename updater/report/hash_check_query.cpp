// Building the request URL of a hash-check report entry.
#include "hash_check_query.h"

#include <algorithm>
#include <cstring>

#include "mbcs_text.h"
#include "portal_config.h"

namespace {

// Bytes that stay as they are inside a query value. Everything else is encoded:
// - blanks, control bytes, bytes from 0x80 up (CP949 text) and '"<>\^`{|}' may not appear in
//   a request target at all;
// - '&' and ';' separate parameters, '=' separates a name from its value, '#' starts a
//   fragment that is never sent, '%' starts an escape and '+' means a blank to form
//   decoders: left alone, any of them lets a value end early, add a parameter or be read
//   as something else;
// - '/' may appear in a query, but the HTTP stack canonicalises the whole request target
//   as a path: Wine's WinInet sends "/r.asp?a=x/../y" as "/y".
// The rest of what a query may carry stays readable, so "(32) , Browser:" arrives as
// "(32)%20,%20Browser:".
constexpr char kLiteralPunctuation[] =
    "-._~"     // unreserved
    "!$'()*,"  // sub-delimiters without a role in a query
    ":@?";

bool StaysLiteral(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return c != '\0' && std::strchr(kLiteralPunctuation, c) != nullptr;
}

std::string BareFileName(const std::string& path) {
  const size_t separator = ZVFindLastSeparator(path);
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

}  // namespace

std::string HashCheckReportUrlOrDefault(const std::string& report_url) {
  return report_url.empty() ? std::string(kPortalDefaultReportUrl) : report_url;
}

std::string PercentEncodeQueryValue(const std::string& value) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(value.size() * 3);
  for (const char byte : value) {
    const unsigned char c = static_cast<unsigned char>(byte);
    if (StaysLiteral(c)) {
      encoded += byte;
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 0x0F];
    }
  }
  return encoded;
}

std::string BuildHashCheckEntryUrl(const std::string& report_url, const std::string& program_name,
                                   const std::string& file_or_text, int32_t launcher_error, int32_t grid_error) {
  const std::string value = grid_error == kHashCheckClosingGridError ? file_or_text : BareFileName(file_or_text);
  // A statistics page that already carries a query of its own gets the report's fields after it.
  // A fragment is never sent, so it goes: fields behind it would never leave the machine.
  std::string url = HashCheckReportUrlOrDefault(report_url);
  url.erase(std::min(url.find('#'), url.size()));
  const char* joiner = url.find('?') == std::string::npos ? "?" : "&";
  return url + joiner + "GameCode=" + PercentEncodeQueryValue(program_name) +
         "&contentType=hashcheck&iRunType=0&IsPageStyle=0&IsAgree=0&IsAgreeStartPage=0" +
         "&iReturnGridError=" + std::to_string(grid_error) + "&iReturnLauncherError=" + std::to_string(launcher_error) +
         "&strErrorFileName=" + PercentEncodeQueryValue(value);
}
