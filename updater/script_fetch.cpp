/*
 * Turns a fetched update script into checked parse results. ScriptFetchAttempts and
 * AlternativeScriptUrl decide how many fetches to make and from where. CZVScriptBody collects the
 * received bytes under a cap, FeedScriptLines passes that text to the CSentenceParse one line at a
 * time, and ValidateScript then reads the fields the parser filled.
 */
#include "script_fetch.h"

#include <cstdio>
#include <cstring>

#include "mbcs_text.h"
#include "portal_config.h"
#include "script_parse_error.h"
#include "sentence_parse.h"
#include "updater_resources.h"

namespace {

// Only text is lowered, so word must already be in lower case to match.
bool ContainsNoCase(const std::string& text, const char* word) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower.find(word) != std::string::npos;
}

}  // namespace

int ScriptFetchAttempts(const std::string& name, const std::string& url) {
  if (url.compare(0, std::strlen(kPortalTestNetworkPrefix), kPortalTestNetworkPrefix) == 0) return 1;
  if (ContainsNoCase(name, "avatar")) return 1;
  return 3;
}

std::string AlternativeScriptUrl(const std::string& url, const std::string& servers, int index) {
  size_t begin = 0;
  // Skips index separators: with servers "a;b", index 1 starts at "b", while index 2 finds no
  // further ';' and keeps url.
  for (int i = 0; i < index; ++i) {
    begin = servers.find(';', begin);
    if (begin == std::string::npos) return url;
    ++begin;
  }
  const size_t end = servers.find(';', begin);
  const std::string base = servers.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
  if (base.empty()) return url;
  size_t path = 0;
  for (int slash = 0; slash < 3; ++slash) {
    path = url.find('/', path);
    if (path == std::string::npos) return base;
    ++path;
  }
  return base + url.substr(path);
}

bool CZVScriptBody::Append(const void* data, size_t size) {
  // Written as a subtraction so that adding size to the current length cannot overflow; since
  // text_ never exceeds kMaxSize, the subtraction cannot wrap.
  if (size > kMaxSize - text_.size()) return false;
  text_.append(static_cast<const char*>(data), size);
  return true;
}

bool FeedScriptLines(const std::string& body, CSentenceParse* parser, int32_t current_version,
                     ScriptFileLists* lists, std::string* error_text) {
  char line[kScriptLineBufferSize];
  size_t begin = 0;
  while (begin < body.size()) {
    size_t end = body.find('\n', begin);
    end = end == std::string::npos ? body.size() : end + 1;
    const size_t length = end - begin;
    // The >= leaves one byte for the terminator, and an embedded NUL would cut the line short for
    // the parser.
    if (length >= sizeof(line) || std::memchr(body.data() + begin, '\0', length) != nullptr) {
      char text[256];
      std::snprintf(text, sizeof(text), "Line %d : %s", static_cast<int>(parser->line_number + 1),
                    GetScriptParseErrorMessage(SPE_UNKNOWN_SYNTAX));
      *error_text = text;
      return false;
    }
    std::memcpy(line, body.data() + begin, length);
    line[length] = '\0';
    if (!parser->ParseLine(line, current_version, lists)) {
      *error_text = parser->error_text;
      return false;
    }
    begin = end;
  }
  return true;
}

int ValidateScript(const CSentenceParse& parser, const std::string& expected_program) {
  // The checks run in this order, and the first failure decides the message.
  if (!parser.header_seen) return IDS_SCRIPT_NO_HEADER;
  if (parser.program_name.empty()) return IDS_SCRIPT_NO_PROGRAM_NAME;
  if (!ZVEqualNoCaseMultibyte(parser.program_name.c_str(), expected_program.c_str())) {
    return IDS_SCRIPT_PROGRAM_MISMATCH;
  }
  if (parser.full_install_file_url.empty()) return IDS_SCRIPT_NO_INSTALL_URL;
  return 0;
}
