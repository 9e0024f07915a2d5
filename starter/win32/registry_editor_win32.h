// The registrar's registry seam on the system's registry, below one root key (the starter
// uses HKEY_CLASSES_ROOT). UTF-8 paths and texts become wide at the system's edge.
#pragma once

#include <windows.h>

#include "registrar.h"

class CWin32RegistryEditor : public IRegistryEditor {
 public:
  explicit CWin32RegistryEditor(HKEY root) : root_(root) {}

  RegistryStatus CreateKey(const std::string& path) override;
  bool KeyExists(const std::string& path) override;
  RegistryStatus DeleteTree(const std::string& path) override;
  RegistryStatus DeleteEmptyKey(const std::string& path) override;
  bool IsKeyEmpty(const std::string& path) override;
  RegistryStatus SetString(const std::string& path, const std::string& name, const std::string& text) override;
  RegistryStatus SetDword(const std::string& path, const std::string& name, uint32_t number) override;
  RegistryStatus DeleteValue(const std::string& path, const std::string& name) override;

 private:
  RegistryStatus SetValue(const std::string& path, const std::string& name, DWORD type, const void* data, DWORD size);
  HKEY root_;
};

// UTF-8 and wide text of the system.
std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const std::wstring& text);
