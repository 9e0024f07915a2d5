// Where the protected folders are on this system.
//
// This file sees the declarations of Windows Vista for the known-folder interfaces; it
// reaches them through COM only, which fails on older systems, so the program still starts
// there.
#undef _WIN32_WINNT
#define _WIN32_WINNT 0x0600
#undef NTDDI_VERSION
#define NTDDI_VERSION 0x06000000

#include "protected_folders.h"

#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <userenv.h>

#include "scoped_handle.h"
#include "uninstall_entry.h"
#include "win32_file_system.h"

namespace {

typedef UINT(WINAPI* GetSystemWow64DirectoryWFn)(LPWSTR, UINT);

constexpr int kLastShellFolderId = 0x3f;  // the CSIDL values end below this
constexpr DWORD kKnownFolderDontVerify = 0x00004000;

// {4df0c730-df9d-4ae3-9153-aa6b82e9795a} and {8be2d872-86aa-4d47-b776-32cca40c7018}.
const CLSID kKnownFolderManagerClass = {0x4df0c730, 0xdf9d, 0x4ae3, {0x91, 0x53, 0xaa, 0x6b, 0x82, 0xe9, 0x79, 0x5a}};
const IID kKnownFolderManagerInterface = {0x8be2d872, 0x86aa, 0x4d47, {0xb7, 0x76, 0x32, 0xcc, 0xa4, 0x0c, 0x70, 0x18}};

// COM on this thread for as long as the object lives, where it was not already there.
class CScopedComApartment {
 public:
  CScopedComApartment() : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~CScopedComApartment() {
    if (initialised_) CoUninitialize();
  }
  CScopedComApartment(const CScopedComApartment&) = delete;
  CScopedComApartment& operator=(const CScopedComApartment&) = delete;

 private:
  bool initialised_;
};

class CFolderList {
 public:
  void Add(const wchar_t* path, ProtectedScope scope = ProtectedScope::kFolderItself) {
    if (path != nullptr && *path != L'\0') folders_.push_back(ProtectedFolder{path, scope});
  }
  // A call that fills a MAX_PATH buffer and returns the length.
  template <typename Call>
  void AddFrom(Call call, ProtectedScope scope = ProtectedScope::kFolderItself) {
    wchar_t path[MAX_PATH + 1] = {};
    const UINT length = call(path, MAX_PATH);
    if (length > 0 && length < MAX_PATH) Add(path, scope);
  }
  void AddEnvironment(const wchar_t* name) {
    AddFrom([name](wchar_t* path, UINT size) { return static_cast<UINT>(GetEnvironmentVariableW(name, path, size)); });
  }
  std::vector<ProtectedFolder> Take() { return std::move(folders_); }

 private:
  std::vector<ProtectedFolder> folders_;
};

void AddShellFolders(CFolderList* list) {
  for (int id = 0; id <= kLastShellFolderId; ++id) {
    wchar_t path[MAX_PATH] = {};
    // Without CSIDL_FLAG_CREATE: a folder that does not exist is not made.
    if (SUCCEEDED(SHGetFolderPathW(nullptr, id, nullptr, SHGFP_TYPE_CURRENT, path))) list->Add(path);
  }
}

// Every folder the known-folder manager knows (Windows Vista and later): Downloads, Saved
// Games, Links, the public folders and those that other programs registered.
void AddKnownFolders(CFolderList* list) {
  const CScopedComApartment apartment;
  TScopedHandle<ComInterfaceTraits<IKnownFolderManager>> manager;
  if (FAILED(CoCreateInstance(kKnownFolderManagerClass, nullptr, CLSCTX_INPROC_SERVER, kKnownFolderManagerInterface,
                              reinterpret_cast<void**>(manager.Receive())))) {
    return;
  }
  TScopedHandle<CoTaskMemoryTraits<KNOWNFOLDERID>> ids;
  UINT count = 0;
  if (FAILED(manager.Get()->GetFolderIds(ids.Receive(), &count)) || !ids.IsValid()) return;
  for (UINT i = 0; i < count; ++i) {
    TScopedHandle<ComInterfaceTraits<IKnownFolder>> folder;
    if (FAILED(manager.Get()->GetFolder(ids.Get()[i], folder.Receive()))) continue;
    TScopedHandle<CoTaskMemoryTraits<wchar_t>> path;
    if (SUCCEEDED(folder.Get()->GetPath(kKnownFolderDontVerify, path.Receive()))) list->Add(path.Get());
  }
}

// Every account's profile folder, not only the running account's: the program often runs
// elevated under an administrator's account, and the player's profile is then no folder the
// system names for it.
void AddProfileFolders(CFolderList* list) {
  wchar_t profiles[MAX_PATH + 1] = {};
  DWORD length = MAX_PATH;
  if (!GetProfilesDirectoryW(profiles, &length)) return;
  const std::wstring folder = profiles;
  WIN32_FIND_DATAW found;
  CScopedFindHandle find(FindFirstFileW((folder + L"\\*").c_str(), &found));
  if (!find.IsValid()) return;
  do {
    const std::wstring name = found.cFileName;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && name != L"." && name != L"..") {
      list->Add((folder + L"\\" + name).c_str());
    }
  } while (FindNextFileW(find.Get(), &found));
}

// Profiles the system keeps elsewhere (moved to another drive), from its list of profiles.
void AddListedProfiles(CFolderList* list) {
  CScopedRegKey profiles;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList", 0,
                    KEY_READ | KEY_WOW64_64KEY, profiles.Receive()) != ERROR_SUCCESS) {
    return;
  }
  for (DWORD index = 0;; ++index) {
    wchar_t name[256];
    DWORD name_length = 256;
    const LONG result = RegEnumKeyExW(profiles.Get(), index, name, &name_length, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_NO_MORE_ITEMS) return;
    CScopedRegKey profile;
    if (result != ERROR_SUCCESS ||
        RegOpenKeyExW(profiles.Get(), name, 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, profile.Receive()) != ERROR_SUCCESS) {
      continue;
    }
    wchar_t stored[MAX_PATH];
    DWORD type = 0;
    DWORD size = sizeof(stored);
    if (RegQueryValueExW(profile.Get(), L"ProfileImagePath", nullptr, &type, reinterpret_cast<BYTE*>(stored), &size) !=
            ERROR_SUCCESS ||
        !AcceptRegistryWideText(type, stored, MAX_PATH, size)) {
      continue;
    }
    wchar_t expanded[MAX_PATH] = {};
    const DWORD length = ExpandEnvironmentStringsW(stored, expanded, MAX_PATH);  // with the terminator
    if (length > 0 && length <= MAX_PATH) list->Add(expanded);
  }
}

}  // namespace

std::vector<ProtectedFolder> ProtectedFolders() {
  CFolderList list;
  list.AddFrom(GetWindowsDirectoryW, ProtectedScope::kWholeTree);
  list.AddFrom(GetSystemWindowsDirectoryW, ProtectedScope::kWholeTree);
  list.AddFrom([](wchar_t* path, UINT) {
    return SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_WINDOWS, nullptr, SHGFP_TYPE_CURRENT, path))
               ? static_cast<UINT>(wcslen(path))
               : 0u;
  }, ProtectedScope::kWholeTree);
  list.AddFrom(GetSystemDirectoryW);
  // Present on 64-bit systems only.
  const auto wow64 = reinterpret_cast<GetSystemWow64DirectoryWFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetSystemWow64DirectoryW")));
  if (wow64 != nullptr) list.AddFrom(wow64);
  list.AddFrom([](wchar_t* path, UINT size) { return static_cast<UINT>(GetTempPathW(size, path)); });
  for (auto profile_call : {GetProfilesDirectoryW, GetDefaultUserProfileDirectoryW, GetAllUsersProfileDirectoryW}) {
    list.AddFrom([profile_call](wchar_t* path, UINT size) {
      DWORD length = size;
      return profile_call(path, &length) ? static_cast<UINT>(wcslen(path)) : 0u;
    });
  }
  // A 32-bit program on a 64-bit system is told the 32-bit program-files folders; the native
  // ones are in the environment, with the profile folders.
  for (const wchar_t* name : {L"ProgramW6432", L"CommonProgramW6432", L"ProgramFiles", L"ProgramFiles(x86)",
                              L"CommonProgramFiles", L"USERPROFILE", L"ALLUSERSPROFILE", L"PUBLIC", L"ProgramData",
                              L"APPDATA", L"LOCALAPPDATA"}) {
    list.AddEnvironment(name);
  }
  AddProfileFolders(&list);
  AddListedProfiles(&list);
  AddShellFolders(&list);
  AddKnownFolders(&list);
  return list.Take();
}

CWin32PathFacts::CWin32PathFacts() {
  for (COMPUTER_NAME_FORMAT format : {ComputerNameNetBIOS, ComputerNameDnsHostname, ComputerNameDnsFullyQualified,
                                      ComputerNamePhysicalNetBIOS, ComputerNamePhysicalDnsHostname,
                                      ComputerNamePhysicalDnsFullyQualified}) {
    wchar_t name[256] = {};
    DWORD size = 256;
    if (GetComputerNameExW(format, name, &size) && size > 0) own_names_.push_back(UpperCase(name));
  }
}

std::wstring CWin32PathFacts::UpperCase(const std::wstring& text) const {
  std::wstring upper = text;
  if (!upper.empty()) CharUpperBuffW(&upper[0], static_cast<DWORD>(upper.size()));
  return upper;
}

std::wstring CWin32PathFacts::LongForm(const std::wstring& path) const {
  // The extended form only where the plain one is too long (some systems know only the plain).
  const std::wstring query = path.size() < MAX_PATH ? path : ExtendedLengthPath(path);
  const DWORD size = GetLongPathNameW(query.c_str(), nullptr, 0);
  if (size == 0) return path;
  std::wstring long_form(size, L'\0');
  const DWORD length = GetLongPathNameW(query.c_str(), &long_form[0], size);
  if (length == 0 || length >= size) return path;
  long_form.resize(length);
  if (long_form.compare(0, 8, L"\\\\?\\UNC\\") == 0) return L"\\\\" + long_form.substr(8);
  if (long_form.compare(0, 4, L"\\\\?\\") == 0) return long_form.substr(4);
  return long_form;
}

bool CWin32PathFacts::IsThisComputer(const std::wstring& host) const {
  const std::wstring upper = UpperCase(host);
  for (const std::wstring& name : own_names_) {
    if (upper == name) return true;
  }
  return false;
}

CSystemFolders::CSystemFolders() {
  CWin32FileSystem file_system;
  protected_set_.reset(new CProtectedSet(ProtectedFolders(), &file_system, &facts_));
}
