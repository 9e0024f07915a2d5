// Applies a registration script (registry_script.h) to a registry through a small editing
// seam, so that the rules are tested without Windows: registration writes the tree,
// unregistration takes away what the removal rules say.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "registry_script.h"

// 0 for success, else the system's error code of the call that failed.
typedef long RegistryStatus;

// The registry below one root key. Paths are relative to the root, with '\\' between key
// names; texts are UTF-8. A value name "" is the key's default value.
class IRegistryEditor {
 public:
  virtual ~IRegistryEditor() = default;
  // Opens or creates the key and any missing key above it.
  virtual RegistryStatus CreateKey(const std::string& path) = 0;
  virtual bool KeyExists(const std::string& path) = 0;
  // The key with everything below it; success also when it does not exist.
  virtual RegistryStatus DeleteTree(const std::string& path) = 0;
  // The key alone, which must hold nothing.
  virtual RegistryStatus DeleteEmptyKey(const std::string& path) = 0;
  // True when the key has neither subkeys nor values.
  virtual bool IsKeyEmpty(const std::string& path) = 0;
  virtual RegistryStatus SetString(const std::string& path, const std::string& name, const std::string& text) = 0;
  virtual RegistryStatus SetDword(const std::string& path, const std::string& name, uint32_t number) = 0;
  // Success also when the value does not exist.
  virtual RegistryStatus DeleteValue(const std::string& path, const std::string& name) = 0;
};

class CRegistrar {
 public:
  // module_path replaces "%MODULE%" in the script's texts.
  CRegistrar(IRegistryEditor& editor, std::string module_path)
      : editor_(editor), module_path_(std::move(module_path)) {}

  // Writes every key and value. Stops at the first failure and returns its code; what was
  // written before it stays.
  RegistryStatus Register(const std::vector<RegistryKeySpec>& keys);
  // Removes keys by their rules. Goes on past failures and returns the first one's code.
  // Keys that do not exist are passed over.
  RegistryStatus Unregister(const std::vector<RegistryKeySpec>& keys);

  // A text of the script with its variables replaced.
  std::string Expand(const std::string& text) const;

 private:
  RegistryStatus RegisterKey(const std::string& parent, const RegistryKeySpec& key);
  RegistryStatus UnregisterKey(const std::string& parent, const RegistryKeySpec& key);

  IRegistryEditor& editor_;
  std::string module_path_;
};
