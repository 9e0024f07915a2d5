// libFuzzer target: the update-information script parser, fed line by line as the update
// wizard feeds a fetched script. The first byte picks the installed list version and whether
// the header line comes first. Invariants: a rejected line names its line number and kind,
// the update list holds each name once and within its length, the fixed setting buffers
// stay terminated, and a deciphered digest is upper-case hexadecimal.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>

#include "hash_decrypt.h"
#include "script_file_lists.h"
#include "script_settings.h"
#include "script_text.h"
#include "sentence_parse.h"

namespace {

void Require(bool condition, int line = __builtin_LINE()) {
  if (condition) return;
  std::fprintf(stderr, "invariant broken at line %d of the fuzz target\n", line);
  std::abort();
}

bool IsUpperHex(const std::string& text) {
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return text.size() % 2 == 0;
}

void CheckRecord(const CSentenceParse& parser, const ScriptFileLists& lists) {
  Require(parser.wizard_file_hash.empty() || parser.wizard_file_hash == kUndecipherableDigest ||
          IsUpperHex(parser.wizard_file_hash));
  std::unordered_set<std::string> names;
  for (const ScriptUpdateItem& item : lists.update_items()) {
    Require(names.insert(FoldCase(item.name)).second);
    Require(item.name.size() <= kScriptUpdateItemTextMax && item.value.size() <= kScriptUpdateItemTextMax);
  }
  const ZVScriptSettings& settings = GetScriptSettings();
  Require(std::memchr(settings.root_prog_folder, '\0', kScriptSettingCapacity) != nullptr);
  Require(std::memchr(settings.uninst_display_name, '\0', kScriptSettingCapacity) != nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int32_t current_version = data[0] & 0x0F;
  const bool header_first = (data[0] & 0x10) != 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

  ResetScriptSettingsForTesting();
  CSentenceParse parser;
  ScriptFileLists lists;
  if (header_first) Require(parser.ParseLine("[ZarvoUpdateFile]", current_version, &lists));

  size_t begin = 0;
  while (begin <= text.size()) {
    size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(begin, end - begin);  // up to a NUL, as C text
    begin = end + 1;
    const int32_t number_before = parser.line_number;
    if (!parser.ParseLine(line.c_str(), current_version, &lists)) {
      Require(parser.error > SPE_NONE && GetScriptParseErrorMessage(parser.error) != nullptr);
      const std::string prefix = "Line " + std::to_string(parser.line_number) + " : ";
      Require(parser.error_text.compare(0, prefix.size(), prefix) == 0);
    }
    Require(parser.line_number == number_before + 1);
  }
  CheckRecord(parser, lists);
  return 0;
}
