#include "legacy_param_text.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

const char* SkipBlanks(const char* p) {
  while (*p != '\0' && IsBlank(*p)) ++p;
  return p;
}

std::string Trimmed(const char* begin, const char* end) {
  while (begin < end && IsBlank(*begin)) ++begin;
  while (end > begin && IsBlank(end[-1])) --end;
  return std::string(begin, end);
}

UpdateResult ParseTagForm(const char* p, const LegacyParamSink& sink) {
  while (*p != '\0') {
    if (*p != '<') return UR_INVALID_CB_FORMAT;
    const char* name_end = std::strchr(p + 1, '>');
    if (name_end == nullptr || name_end == p + 1) return UR_INVALID_CB_FORMAT;
    const std::string name(p + 1, name_end);
    const std::string closing = "</" + name + ">";
    const char* value_end = std::strstr(name_end + 1, closing.c_str());
    if (value_end == nullptr) return UR_INVALID_CB_FORMAT;
    const std::string value(name_end + 1, value_end);
    if (!value.empty() && !sink(name.c_str(), value.c_str())) return UR_FAIL_SET_PARAM;
    p = SkipBlanks(value_end + closing.size());
  }
  return UR_SUCCESS;
}

const char* const kPositionalNames[] = {"RunMode", "ProgName", "AvatarURL", "UpdateURL", "RunString", "InstallParam"};
constexpr int kPositionalCount = 6;

std::string Marker(int k) {
  char marker[16];
  std::snprintf(marker, sizeof(marker), "[#%d]", k);
  return marker;
}

UpdateResult ParsePositionalForm(const char* text, const LegacyParamSink& sink) {
  std::string marker = Marker(1);
  const char* found = std::strstr(text, marker.c_str());
  if (found == nullptr) return UR_NOT_EXIST_CBDATA;
  for (int k = 1; k <= kPositionalCount; ++k) {
    const char* value_begin = found + marker.size();
    marker = Marker(k + 1);
    const char* next = std::strstr(value_begin, marker.c_str());
    const char* value_end = next != nullptr ? next : value_begin + std::strlen(value_begin);
    const std::string value = Trimmed(value_begin, value_end);
    if (!sink(kPositionalNames[k - 1], value.c_str())) return UR_FAIL_SET_PARAM;
    // The sixth value may run to the end; any earlier one needs the next marker.
    if (next == nullptr) return k == kPositionalCount ? UR_SUCCESS : UR_NOT_EXIST_CBDATA;
    found = next;
  }
  return UR_SUCCESS;
}

}  // namespace

UpdateResult ParseLegacyParamText(const char* text, const LegacyParamSink& sink) {
  if (text == nullptr || *text == '\0') return UR_FAIL_LOAD_CBDATA;
  const char* p = SkipBlanks(text);
  if (*p == '<') return ParseTagForm(p, sink);
  return ParsePositionalForm(p, sink);
}
