// Registry entries of an installed game.
#include "uninstall_registry.h"

#include "uninstall_entry.h"

extern "C" LONG NTAPI NtDeleteKey(HANDLE key);

namespace {

bool OpenKey(const std::string& path, CScopedRegKey* key) {
  return RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, kEntryKeyAccess, key->Receive()) == ERROR_SUCCESS;
}

// Deletes the key path names itself. Where that key is a link to another key, the link goes:
// RegDeleteKey would follow it and delete the key it leads to, which may be any key.
bool DeleteKeyItself(const std::string& path) {
  CScopedRegKey key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), REG_OPTION_OPEN_LINK, DELETE, key.Receive()) != ERROR_SUCCESS) {
    return false;
  }
  return NtDeleteKey(key.Get()) == 0;  // refused while the key has subkeys
}

}  // namespace

bool OpenGameKey(const UninstallTarget& target, CScopedRegKey* key) { return OpenKey(GameKeyPath(target), key); }

bool OpenUninstallKey(const UninstallTarget& target, CScopedRegKey* key) {
  return OpenKey(UninstallKeyPath(target), key);
}

bool ReadRegistryText(HKEY key, const char* name, char* buffer, size_t capacity) {
  DWORD type = 0;
  DWORD size = static_cast<DWORD>(capacity);
  const LONG result = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  if (result == ERROR_SUCCESS && AcceptRegistryText(type, buffer, capacity, size)) return true;
  if (capacity > 0) buffer[0] = '\0';
  return false;
}

bool ReadRegistryWideText(HKEY key, const wchar_t* name, wchar_t* buffer, size_t capacity) {
  DWORD type = 0;
  DWORD size = static_cast<DWORD>(capacity * sizeof(wchar_t));
  const LONG result = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  if (result == ERROR_SUCCESS && AcceptRegistryWideText(type, buffer, capacity, size)) return true;
  if (capacity > 0) buffer[0] = L'\0';
  return false;
}

bool DeleteUninstallKey(const UninstallTarget& target) { return DeleteKeyItself(UninstallKeyPath(target)); }

bool DeleteEntryKeys(const UninstallTarget& target) {
  if (!DeleteUninstallKey(target)) return false;
  return DeleteKeyItself(GameKeyPath(target));
}
