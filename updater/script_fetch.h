// What the update wizard does with an update-information script between the network and the
// parser: how often and where it asks for it, how it keeps the body, how it feeds the parser
// line by line, and what it checks in the parsed record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CSentenceParse;
class ScriptFileLists;

// Attempts for one script: 1 for a URL on the internal test network or a name that holds
// "Avatar" (any case), otherwise 3 (the first patch server, then the alternatives).
int ScriptFetchAttempts(const std::string& name, const std::string& url);

// The URL for the attempt after failed attempt `index` (0, 1): the URL's path (everything
// after its third '/') behind entry `index` of the ';'-separated list of base URLs. Without
// such an entry the URL stays as it is.
std::string AlternativeScriptUrl(const std::string& url, const std::string& servers, int index);

// The body of a script as it arrives, in memory, growing as needed up to a cap whatever its
// announced length.
class CZVScriptBody {
 public:
  static constexpr size_t kMaxSize = 1 << 20;

  // Appends bytes; false (and nothing appended) when the body would pass the cap.
  bool Append(const void* data, size_t size);
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// Lines reach the parser in a buffer of this size: at most 1,023 characters with the line feed.
constexpr size_t kScriptLineBufferSize = 1024;

// Hands body to parser line by line (each line up to and including its line feed, or to the
// end of the text). A line that does not fit the line buffer, or holds a NUL byte, is
// rejected as a syntax error without reaching the parser. False at the first rejected line,
// with *error_text "Line %d : %s" as the parser words it.
bool FeedScriptLines(const std::string& body, CSentenceParse* parser, int32_t current_version,
                     ScriptFileLists* lists, std::string* error_text);

// The first thing missing from a parsed script, as the id of its message: header
// (IDS_SCRIPT_NO_HEADER), program name, a program name other than expected (ignoring case),
// full install file URL; 0 when the script is complete.
int ValidateScript(const CSentenceParse& parser, const std::string& expected_program);
