#include "fake_registry.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (;;) {
    const size_t at = path.find('\\', from);
    parts.push_back(path.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) return parts;
    from = at + 1;
  }
}

}  // namespace

CFakeRegistry::CFakeRegistry() = default;

RegistryStatus CFakeRegistry::Call(const std::string& line) {
  calls_.push_back(line);
  if (!fail_prefix_.empty() && line.compare(0, fail_prefix_.size(), fail_prefix_) == 0) return fail_status_;
  return 0;
}

CFakeRegistry::StoredKey* CFakeRegistry::Find(const std::string& path) {
  StoredKey* key = &root_;
  for (const std::string& part : SplitPath(path)) {
    const auto it = key->subkeys.find(Lower(part));
    if (it == key->subkeys.end()) return nullptr;
    key = it->second.get();
  }
  return key;
}

RegistryStatus CFakeRegistry::CreateKey(const std::string& path) {
  if (const RegistryStatus status = Call("CreateKey " + path)) return status;
  StoredKey* key = &root_;
  for (const std::string& part : SplitPath(path)) {
    std::unique_ptr<StoredKey>& slot = key->subkeys[Lower(part)];
    if (!slot) {
      slot.reset(new StoredKey);
      slot->name = part;
    }
    key = slot.get();
  }
  return 0;
}

bool CFakeRegistry::KeyExists(const std::string& path) { return Find(path) != nullptr; }

RegistryStatus CFakeRegistry::DeleteTree(const std::string& path) {
  if (const RegistryStatus status = Call("DeleteTree " + path)) return status;
  const size_t cut = path.rfind('\\');
  StoredKey* parent = cut == std::string::npos ? &root_ : Find(path.substr(0, cut));
  if (parent != nullptr) parent->subkeys.erase(Lower(path.substr(cut == std::string::npos ? 0 : cut + 1)));
  return 0;
}

RegistryStatus CFakeRegistry::DeleteEmptyKey(const std::string& path) {
  if (const RegistryStatus status = Call("DeleteEmptyKey " + path)) return status;
  StoredKey* key = Find(path);
  if (key == nullptr) return kFakeNotFound;
  if (!key->subkeys.empty() || !key->values.empty()) return 5;  // access denied, as the system says
  return DeleteTree(path);
}

bool CFakeRegistry::IsKeyEmpty(const std::string& path) {
  const StoredKey* key = Find(path);
  return key != nullptr && key->subkeys.empty() && key->values.empty();
}

RegistryStatus CFakeRegistry::SetValue(const std::string& path, const std::string& name, const std::string& data,
                                       const char* call) {
  if (const RegistryStatus status = Call(std::string(call) + " " + path + "|" + name)) return status;
  StoredKey* key = Find(path);
  if (key == nullptr) return kFakeNotFound;
  key->values[Lower(name)] = StoredValue{name, data};
  return 0;
}

RegistryStatus CFakeRegistry::SetString(const std::string& path, const std::string& name, const std::string& text) {
  return SetValue(path, name, "s:" + text, "SetString");
}

RegistryStatus CFakeRegistry::SetDword(const std::string& path, const std::string& name, uint32_t number) {
  return SetValue(path, name, "d:" + std::to_string(number), "SetDword");
}

RegistryStatus CFakeRegistry::DeleteValue(const std::string& path, const std::string& name) {
  if (const RegistryStatus status = Call("DeleteValue " + path + "|" + name)) return status;
  StoredKey* key = Find(path);
  if (key != nullptr) key->values.erase(Lower(name));
  return 0;
}

void CFakeRegistry::DumpKey(const StoredKey& key, const std::string& path, std::vector<std::string>* lines) const {
  for (const auto& value : key.values) {
    lines->push_back(path + "|" + (value.second.name.empty() ? "@" : value.second.name) + "=" + value.second.data);
  }
  for (const auto& subkey : key.subkeys) {
    const std::string sub_path = path.empty() ? subkey.second->name : path + "\\" + subkey.second->name;
    lines->push_back(sub_path);
    DumpKey(*subkey.second, sub_path, lines);
  }
}

std::vector<std::string> CFakeRegistry::Dump() const {
  std::vector<std::string> lines;
  DumpKey(root_, std::string(), &lines);
  std::sort(lines.begin(), lines.end());
  return lines;
}
