#include "registrar.h"

namespace {

constexpr char kModuleVariable[] = "%MODULE%";

std::string Join(const std::string& parent, const std::string& name) {
  return parent.empty() ? name : parent + "\\" + name;
}

}  // namespace

std::string CRegistrar::Expand(const std::string& text) const {
  std::string expanded;
  const std::string variable = kModuleVariable;
  size_t from = 0;
  for (size_t at = text.find(variable); at != std::string::npos; at = text.find(variable, from)) {
    expanded.append(text, from, at - from);
    expanded += module_path_;
    from = at + variable.size();
  }
  expanded.append(text, from, std::string::npos);
  return expanded;
}

RegistryStatus CRegistrar::Register(const std::vector<RegistryKeySpec>& keys) {
  for (const RegistryKeySpec& key : keys) {
    const RegistryStatus status = RegisterKey(std::string(), key);
    if (status != 0) return status;
  }
  return 0;
}

RegistryStatus CRegistrar::RegisterKey(const std::string& parent, const RegistryKeySpec& key) {
  const std::string path = Join(parent, key.name);
  RegistryStatus status = 0;
  if (key.rule == RegistryKeyRule::kReplace && (status = editor_.DeleteTree(path)) != 0) return status;
  if ((status = editor_.CreateKey(path)) != 0) return status;
  if (key.has_default && (status = editor_.SetString(path, std::string(), Expand(key.default_text))) != 0) {
    return status;
  }
  for (const RegistryValueSpec& value : key.values) {
    status = value.is_dword ? editor_.SetDword(path, value.name, value.number)
                            : editor_.SetString(path, value.name, Expand(value.text));
    if (status != 0) return status;
  }
  for (const RegistryKeySpec& subkey : key.subkeys) {
    if ((status = RegisterKey(path, subkey)) != 0) return status;
  }
  return 0;
}

RegistryStatus CRegistrar::Unregister(const std::vector<RegistryKeySpec>& keys) {
  RegistryStatus first = 0;
  for (const RegistryKeySpec& key : keys) {
    const RegistryStatus status = UnregisterKey(std::string(), key);
    if (first == 0) first = status;
  }
  return first;
}

RegistryStatus CRegistrar::UnregisterKey(const std::string& parent, const RegistryKeySpec& key) {
  const std::string path = Join(parent, key.name);
  if (!editor_.KeyExists(path)) return 0;
  if (key.rule == RegistryKeyRule::kReplace) return editor_.DeleteTree(path);

  RegistryStatus first = 0;
  const auto note = [&first](RegistryStatus status) {
    if (first == 0) first = status;
  };
  for (const RegistryKeySpec& subkey : key.subkeys) note(UnregisterKey(path, subkey));
  if (key.rule == RegistryKeyRule::kKeep) return first;

  // Only what the script wrote goes; a key that holds anything else stays.
  if (key.has_default) note(editor_.DeleteValue(path, std::string()));
  for (const RegistryValueSpec& value : key.values) note(editor_.DeleteValue(path, value.name));
  if (editor_.IsKeyEmpty(path)) note(editor_.DeleteEmptyKey(path));
  return first;
}
