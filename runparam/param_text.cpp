// The parameter set's text form: size, writer and reader (format described in param_set.h).
#include <cstring>

#include "param_escape.h"
#include "param_set.h"

using NS_ZVRunParamModuleLib::EscapeInto;

namespace {

constexpr char kHeaderOpen[] = "<<";
constexpr char kHeaderClose[] = "=>>;";
constexpr size_t kHeaderExtra = 6;  // "<<" and "=>>;"

}  // namespace

bool CZVRunParamSet::SectionHasWrittenEntries(const EntryMap& entries) const {
  for (const auto& item : entries) {
    if (!item.second->name.IsEmpty() && !item.second->value.IsEmpty()) return true;
  }
  return false;
}

size_t CZVRunParamSet::GetSerializedSize() const {
  size_t size = 0;
  for (const auto& section : sections_) {
    if (!SectionHasWrittenEntries(section.second)) continue;
    size += section.first.size() + kHeaderExtra;
    for (const auto& item : section.second) {
      const Entry& entry = *item.second;
      if (entry.name.IsEmpty() || entry.value.IsEmpty()) continue;
      size += entry.name.EscapedLength(true) + entry.value.EscapedLength() + 2;
    }
  }
  return size;
}

RunParamResult CZVRunParamSet::Serialize(char* buffer, size_t capacity, size_t* written) const {
  if (buffer == nullptr || capacity == 0) return RPR_MODULE_PARAMDATA_NOTENOUGHBUFFER;
  size_t pos = 0;
  for (const auto& section : sections_) {
    if (!SectionHasWrittenEntries(section.second)) continue;
    const size_t header = section.first.size() + kHeaderExtra;
    if (capacity - pos < header) return RPR_MODULE_PARAMDATA_NOTENOUGHBUFFER;
    std::memcpy(buffer + pos, kHeaderOpen, 2);
    std::memcpy(buffer + pos + 2, section.first.data(), section.first.size());
    std::memcpy(buffer + pos + 2 + section.first.size(), kHeaderClose, 4);
    pos += header;

    for (const auto& item : section.second) {
      const Entry& entry = *item.second;
      if (entry.name.IsEmpty() || entry.value.IsEmpty()) continue;
      const size_t need = entry.name.EscapedLength(true) + entry.value.EscapedLength() + 2;
      if (capacity - pos < need) return RPR_MODULE_PARAMDATA_GETESCAPEDDATA_FAIL;
      pos += EscapeInto(entry.name.Get(), entry.name.Length(), buffer + pos, capacity - pos, true);
      buffer[pos++] = '=';
      pos += EscapeInto(entry.value.Get(), entry.value.Length(), buffer + pos, capacity - pos);
      buffer[pos++] = ';';
    }
  }
  if (pos >= capacity) return RPR_MODULE_PARAMDATA_NOTENOUGHBUFFER;
  buffer[pos] = '\0';
  if (written != nullptr) *written = pos;
  return RPR_SUCCESS;
}

RunParamResult CZVRunParamSet::Parse(char* text) {
  Clear();
  if (text == nullptr) return RPR_MODULE_INVALID_PARAM;
  const char* section = nullptr;
  char* p = text;
  for (;;) {
    while (*p == ' ') ++p;
    if (*p == '\0') return RPR_SUCCESS;

    if (std::strncmp(p, kHeaderOpen, 2) == 0) {
      char* close = std::strstr(p + 2, kHeaderClose);
      if (close == nullptr) return RPR_MODULE_ENV_INVALID_FORMAT;
      *close = '\0';
      section = p + 2;
      p = close + 4;
      continue;  // a header may be followed by another header or by the end
    }

    char* equals = std::strchr(p, '=');
    if (equals == nullptr) return RPR_MODULE_ENV_INVALID_FORMAT;
    *equals = '\0';
    char* value = equals + 1;
    char* semicolon = std::strchr(value, ';');
    if (semicolon != nullptr) *semicolon = '\0';

    const RunParamResult result = Set(section, p, value, true);
    if (result != RPR_SUCCESS) return result;
    if (semicolon == nullptr) return RPR_SUCCESS;
    p = semicolon + 1;
  }
}
