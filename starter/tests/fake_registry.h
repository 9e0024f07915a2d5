// An in-memory registry below one root for the registrar's tests: key and value names
// compare without regard to ASCII case, as the system's do, and any call can be made to fail.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "registrar.h"

class CFakeRegistry : public IRegistryEditor {
 public:
  CFakeRegistry();

  RegistryStatus CreateKey(const std::string& path) override;
  bool KeyExists(const std::string& path) override;
  RegistryStatus DeleteTree(const std::string& path) override;
  RegistryStatus DeleteEmptyKey(const std::string& path) override;
  bool IsKeyEmpty(const std::string& path) override;
  RegistryStatus SetString(const std::string& path, const std::string& name, const std::string& text) override;
  RegistryStatus SetDword(const std::string& path, const std::string& name, uint32_t number) override;
  RegistryStatus DeleteValue(const std::string& path, const std::string& name) override;

  // Every key as its path, and every value as "<path>|<name>=s:<text>" or "=d:<number>"
  // ("@" for the default value's name), in sorted order.
  std::vector<std::string> Dump() const;
  // The calls made, one line each ("SetString <path>|<name>"), in order.
  const std::vector<std::string>& calls() const { return calls_; }

  // The first call whose line starts with prefix fails with status from now on.
  void FailCall(const std::string& prefix, RegistryStatus status) {
    fail_prefix_ = prefix;
    fail_status_ = status;
  }

 private:
  struct StoredValue {
    std::string name;
    std::string data;  // "s:<text>" or "d:<number>"
  };
  struct StoredKey {
    std::string name;
    std::map<std::string, std::unique_ptr<StoredKey>> subkeys;  // by lower-case name
    std::map<std::string, StoredValue> values;                  // by lower-case name
  };

  StoredKey* Find(const std::string& path);
  RegistryStatus Call(const std::string& line);
  RegistryStatus SetValue(const std::string& path, const std::string& name, const std::string& data, const char* call);
  void DumpKey(const StoredKey& key, const std::string& path, std::vector<std::string>* lines) const;

  StoredKey root_;
  std::vector<std::string> calls_;
  std::string fail_prefix_;
  RegistryStatus fail_status_ = 0;
};

// The status the fake gives for a key that does not exist where one must.
constexpr RegistryStatus kFakeNotFound = 2;
