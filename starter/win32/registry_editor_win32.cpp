/*
 * Implements the registrar's editor calls with the wide-character registry functions below root_.
 * Each call first converts its UTF-8 path (and any value name or text) to wide, opens or creates
 * the key through a scoped handle that closes on return, and passes the system's status back as a
 * RegistryStatus. Deletions report a key or value that is already gone as success, so
 * unregistering twice, or unregistering a tree that was only partly written, does not fail.
 */
#include "registry_editor_win32.h"

#include <shlwapi.h>

#include <climits>

#include "scoped_handle.h"

// Empty text, or text longer than an int can count, gives an empty string. The first call measures
// the wide length and the second fills a string of exactly that size, so the result carries no
// terminator of its own.
std::wstring WideFromUtf8(const std::string& text) {
  if (text.empty() || text.size() > INT_MAX) return std::wstring();
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (size <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], size);
  return wide;
}

std::string Utf8FromWide(const std::wstring& text) {
  // The limit keeps the input length, and the UTF-8 output (several bytes per wide character),
  // within an int for both conversion calls.
  if (text.empty() || text.size() > INT_MAX / 4) return std::string();
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  if (size <= 0) return std::string();
  std::string utf8(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &utf8[0], size, nullptr, nullptr);
  return utf8;
}

namespace {

// Only ERROR_FILE_NOT_FOUND is mapped to success: a missing key or value is the outcome a deletion
// wants. Every other status passes through unchanged.
RegistryStatus GoneIsSuccess(LONG status) { return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status; }

}  // namespace

// RegCreateKeyExW creates every missing key along the path and opens an existing one. The handle
// is needed only for the status and is closed at return.
RegistryStatus CWin32RegistryEditor::CreateKey(const std::string& path) {
  CScopedRegKey key;
  return RegCreateKeyExW(root_, WideFromUtf8(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                         key.Receive(), nullptr);
}

// Any failure to open the key counts as not existing, including denied access, and not only
// absence.
bool CWin32RegistryEditor::KeyExists(const std::string& path) {
  CScopedRegKey key;
  return RegOpenKeyExW(root_, WideFromUtf8(path).c_str(), 0, KEY_READ, key.Receive()) == ERROR_SUCCESS;
}

// SHDeleteKeyW removes the key together with all its subkeys and values.
RegistryStatus CWin32RegistryEditor::DeleteTree(const std::string& path) {
  return GoneIsSuccess(static_cast<LONG>(SHDeleteKeyW(root_, WideFromUtf8(path).c_str())));
}

RegistryStatus CWin32RegistryEditor::DeleteEmptyKey(const std::string& path) {
  return RegDeleteKeyW(root_, WideFromUtf8(path).c_str());
}

// A key that cannot be opened or queried counts as not empty, so it is never reported as empty.
bool CWin32RegistryEditor::IsKeyEmpty(const std::string& path) {
  CScopedRegKey key;
  if (RegOpenKeyExW(root_, WideFromUtf8(path).c_str(), 0, KEY_READ, key.Receive()) != ERROR_SUCCESS) return false;
  DWORD subkeys = 0;
  DWORD values = 0;
  if (RegQueryInfoKeyW(key.Get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr,
                       nullptr, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  return subkeys == 0 && values == 0;
}

RegistryStatus CWin32RegistryEditor::SetValue(const std::string& path, const std::string& name, DWORD type,
                                              const void* data, DWORD size) {
  CScopedRegKey key;
  const LONG opened = RegOpenKeyExW(root_, WideFromUtf8(path).c_str(), 0, KEY_SET_VALUE, key.Receive());
  if (opened != ERROR_SUCCESS) return opened;
  const std::wstring wide_name = WideFromUtf8(name);
  // An empty name writes the key's default value, which RegSetValueExW takes as a null name.
  return RegSetValueExW(key.Get(), name.empty() ? nullptr : wide_name.c_str(), 0, type, static_cast<const BYTE*>(data),
                        size);
}

RegistryStatus CWin32RegistryEditor::SetString(const std::string& path, const std::string& name,
                                               const std::string& text) {
  const std::wstring wide = WideFromUtf8(text);
  // The byte size includes the terminating NUL that REG_SZ expects. For example, "ab" is stored as
  // 3 wide characters, which is 6 bytes. The check keeps that product within a DWORD.
  if (wide.size() >= ULONG_MAX / sizeof(wchar_t)) return ERROR_INVALID_PARAMETER;
  return SetValue(path, name, REG_SZ, wide.c_str(), static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
}

RegistryStatus CWin32RegistryEditor::SetDword(const std::string& path, const std::string& name, uint32_t number) {
  const DWORD data = number;
  return SetValue(path, name, REG_DWORD, &data, sizeof(data));
}

RegistryStatus CWin32RegistryEditor::DeleteValue(const std::string& path, const std::string& name) {
  CScopedRegKey key;
  const LONG opened = RegOpenKeyExW(root_, WideFromUtf8(path).c_str(), 0, KEY_SET_VALUE, key.Receive());
  // When the key is missing, the value is missing too, so that also counts as success. Other
  // failures to open the key are returned as they are.
  if (opened != ERROR_SUCCESS) return GoneIsSuccess(opened);
  const std::wstring wide_name = WideFromUtf8(name);
  return GoneIsSuccess(RegDeleteValueW(key.Get(), name.empty() ? nullptr : wide_name.c_str()));
}
