// Operations on the parameter set: section resolution, setting, removing and reading.
#include "param_set.h"

#include <cstring>
#include <new>

const char kZVDefaultSectionName[] = "__defAult_sectIonNAMEbyXQBlim";

namespace {

unsigned char FoldCase(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

std::string TrimmedBlanks(const char* text) {
  if (text == nullptr) return std::string();
  const char* begin = text;
  while (*begin == ' ') ++begin;
  const char* end = begin + std::strlen(begin);
  while (end > begin && end[-1] == ' ') --end;
  return std::string(begin, end);
}

}  // namespace

bool CZVRunParamSet::NoCaseLess::operator()(const std::string& a, const std::string& b) const {
  const size_t common = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < common; ++i) {
    const unsigned char ca = FoldCase(static_cast<unsigned char>(a[i]));
    const unsigned char cb = FoldCase(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb;
  }
  return a.size() < b.size();
}

std::string CZVRunParamSet::ResolveSection(const char* section, const char* name) const {
  if (section != nullptr) return section;
  if (name != nullptr) {
    auto found = name_index_.find(name);
    if (found != name_index_.end()) return found->second;
  }
  return kZVDefaultSectionName;
}

RunParamResult CZVRunParamSet::SetParam(const char* section, const char* name, const char* value) {
  return Set(section, name, value, false);
}

RunParamResult CZVRunParamSet::RemoveParam(const char* section, const char* name) {
  return Set(section, name, nullptr, false);
}

RunParamResult CZVRunParamSet::Set(const char* section, const char* name, const char* value, bool decode) {
  // A section name holding the header's closing mark would end its header early.
  if (!decode && section != nullptr && std::strstr(section, "=>>;") != nullptr) return RPR_MODULE_INVALID_PARAM;

  // The name as stored (unescaped, trimmed) is also the name index's key, so a name read
  // from the text form is found again by the name a caller asks for.
  CZVRunParamModuleValue entry_name;
  if (!entry_name.Set(name != nullptr ? name : "", decode)) return RPR_MODULE_PARAMDATA_NEW_FAIL;
  entry_name.TrimBlanks();
  if (entry_name.IsEmpty()) return RPR_MODULE_INVALID_PARAM;

  std::string key;
  EntryMap* entries = nullptr;
  try {
    key = entry_name.Get();
    auto section_it = sections_.try_emplace(ResolveSection(section, key.c_str())).first;
    entries = &section_it->second;
    name_index_[key] = section_it->first;
  } catch (const std::bad_alloc&) {
    return RPR_MODULE_SECTION_CREATE_FAIL;
  }

  try {
    auto existing = entries->find(key);

    if (value == nullptr) {
      if (existing != entries->end()) {
        RemoveFromInsertionOrder(existing->second.get());
        entries->erase(existing);
      }
      return RPR_SUCCESS;
    }

    if (existing != entries->end()) {
      return existing->second->value.Set(value, decode) ? RPR_SUCCESS : RPR_MODULE_PARAMDATA_SETDATA_FAIL;
    }

    std::unique_ptr<Entry> entry(new (std::nothrow) Entry);
    if (!entry) return RPR_MODULE_PARAMDATA_NEW_FAIL;
    entry->name = std::move(entry_name);
    if (!entry->value.Set(value, decode)) return RPR_MODULE_PARAMDATA_SETDATA_FAIL;

    const Entry* stored = entry.get();
    auto inserted = entries->emplace(key, std::move(entry)).first;
    try {
      insertion_order_.push_back(stored);
    } catch (const std::bad_alloc&) {
      entries->erase(inserted);
      return RPR_MODULE_PARAMDATA_INSERT_FAIL;
    }
    return RPR_SUCCESS;
  } catch (const std::bad_alloc&) {
    return RPR_MODULE_PARAMDATA_INSERT_FAIL;
  }
}

void CZVRunParamSet::RemoveFromInsertionOrder(const Entry* entry) {
  for (auto it = insertion_order_.begin(); it != insertion_order_.end(); ++it) {
    if (*it == entry) {
      insertion_order_.erase(it);
      return;
    }
  }
}

const CZVRunParamSet::Entry* CZVRunParamSet::Find(const char* section, const char* name) const {
  try {
    const std::string key = TrimmedBlanks(name);
    auto section_it = sections_.find(ResolveSection(section, key.c_str()));
    if (section_it == sections_.end()) return nullptr;
    auto entry_it = section_it->second.find(key);
    return entry_it == section_it->second.end() ? nullptr : entry_it->second.get();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

const char* CZVRunParamSet::GetParam(const char* section, const char* name) const {
  const Entry* entry = Find(section, name);
  return entry != nullptr ? entry->value.Get() : nullptr;
}

bool CZVRunParamSet::HasParam(const char* section, const char* name) const { return Find(section, name) != nullptr; }

const char* CZVRunParamSet::GetParamName(uint32_t index) const {
  return index < insertion_order_.size() ? insertion_order_[index]->name.Get() : nullptr;
}

void CZVRunParamSet::Clear() {
  insertion_order_.clear();
  name_index_.clear();
  sections_.clear();
}
