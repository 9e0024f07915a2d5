#include "registration.h"

#include <sddl.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "com_owner.h"
#include "game_start.h"
#include "registrar.h"
#include "registry_editor_win32.h"
#include "registry_script.h"
#include "scoped_handle.h"
#include "starter_module.h"
#include "starter_resources.h"
#include "zv_starter_h.h"

namespace {

constexpr char kAppIdKey[] = "AppID\\{3B8D5F27-94E2-4c6a-A17D-52E0C8B94F16}";
// The library is locale-neutral: the system's marshalling looks it up under locale 0.
constexpr LCID kTypeLibraryLocale = 0;

struct Permission {
  const char* value_name;
  const char* descriptor;  // security-descriptor string, revision 1
};

// Launch: local launch and activation for everyone, with a low mandatory label that lets a
// low-integrity browser start the surrogate. Access: local calls for interactive users and
// the system. Owner and group are the administrators.
const Permission kPermissions[] = {
    {"LaunchPermission", "O:BAG:BAD:(A;;0xb;;;WD)S:(ML;;NX;;;LW)"},
    {"AccessPermission", "O:BAG:BAD:(A;;0x3;;;IU)(A;;0x3;;;SY)"},
};

HRESULT FromRegistryStatus(RegistryStatus status) {
  return status == 0 ? S_OK : HRESULT_FROM_WIN32(static_cast<DWORD>(status));
}

// The module's registration script, read.
HRESULT LoadScript(std::vector<RegistryKeySpec>* keys) {
  const HINSTANCE module = starter_module::Instance();
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(IDR_REGISTRATION_TREE), L"REGISTRY");
  if (found == nullptr) return HRESULT_FROM_WIN32(ERROR_RESOURCE_NAME_NOT_FOUND);
  HGLOBAL loaded = LoadResource(module, found);
  const DWORD size = SizeofResource(module, found);
  const char* bytes = loaded != nullptr ? static_cast<const char*>(LockResource(loaded)) : nullptr;
  if (bytes == nullptr || size == 0) return HRESULT_FROM_WIN32(ERROR_RESOURCE_DATA_NOT_FOUND);
  std::string error;
  return ParseRegistryScript(std::string(bytes, size), keys, &error) ? S_OK : E_UNEXPECTED;
}

HRESULT ApplyScript(bool registering) {
  std::vector<RegistryKeySpec> keys;
  const HRESULT hr = LoadScript(&keys);
  if (FAILED(hr)) return hr;
  const std::wstring module_path = starter_module::Path();
  if (module_path.empty()) return E_UNEXPECTED;
  CWin32RegistryEditor editor(HKEY_CLASSES_ROOT);
  CRegistrar registrar(editor, Utf8FromWide(module_path));
  return FromRegistryStatus(registering ? registrar.Register(keys) : registrar.Unregister(keys));
}

HRESULT RegisterTypeLibrary() {
  const std::wstring module_path = starter_module::Path();
  if (module_path.empty()) return E_UNEXPECTED;
  TComPtr<ITypeLib> library;
  const HRESULT hr = LoadTypeLibEx(module_path.c_str(), REGKIND_NONE, library.Receive());
  if (FAILED(hr)) return hr;
  std::vector<wchar_t> path(module_path.begin(), module_path.end());
  path.push_back(L'\0');
  return RegisterTypeLib(library.Get(), path.data(), nullptr);
}

// The AppID's permission values. Failures are passed over: the class works without them,
// only a low-integrity browser cannot start the twin.
void WritePermissions() {
  CScopedRegKey key;
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, kAppIdKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                      key.Receive(), nullptr) != ERROR_SUCCESS) {
    return;
  }
  for (const Permission& permission : kPermissions) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(permission.descriptor, SDDL_REVISION_1, &descriptor,
                                                              nullptr)) {
      continue;
    }
    CScopedLocalMemory owned(descriptor);
    RegSetValueExA(key.Get(), permission.value_name, 0, REG_BINARY, static_cast<const BYTE*>(descriptor),
                   GetSecurityDescriptorLength(descriptor));
  }
}

// Registration wrote them next to the script's values, so the AppID key can only go with
// them gone.
void DeletePermissions() {
  CScopedRegKey key;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, kAppIdKey, 0, KEY_SET_VALUE, key.Receive()) != ERROR_SUCCESS) return;
  for (const Permission& permission : kPermissions) RegDeleteValueA(key.Get(), permission.value_name);
}

// The run wizard the update wizard keeps in the user's application data.
void DeleteRunWizard() {
  wchar_t folder[MAX_PATH];
  if (SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder) != S_OK) return;
  const std::wstring path = std::wstring(folder) + L"\\zarvo\\ZVWizard24.exe";
  DeleteFileW(path.c_str());
}

}  // namespace

HRESULT RegisterStarter() {
  HRESULT hr = ApplyScript(true);
  if (SUCCEEDED(hr)) hr = RegisterTypeLibrary();
  if (FAILED(hr)) return hr;
  if (IsNt6OrLater()) WritePermissions();
  return S_OK;
}

HRESULT UnregisterStarter() {
  DeletePermissions();
  const HRESULT script = ApplyScript(false);
  const HRESULT library = UnRegisterTypeLib(LIBID_ZVSTARTERLib, 1, 0, kTypeLibraryLocale, SYS_WIN32);
  const HRESULT hr = FAILED(script) ? script : library;
  if (FAILED(hr)) return hr;
  DeleteRunWizard();
  return S_OK;
}
