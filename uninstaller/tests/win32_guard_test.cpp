// The install folder guard with this system's protected folders and file system (nothing is
// deleted here).
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>
#include <userenv.h>

#include <string>
#include <vector>

#include "install_path_guard.h"
#include "protected_folders.h"
#include "protected_set.h"
#include "win32_file_system.h"

namespace {

std::wstring ShellFolder(int csidl) {
  wchar_t path[MAX_PATH] = {};
  return SUCCEEDED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)) ? path : L"";
}

std::wstring Parent(const std::wstring& path) { return path.substr(0, path.find_last_of(L'\\')); }

std::wstring Upper(std::wstring text) {
  CharUpperBuffW(&text[0], static_cast<DWORD>(text.size()));
  return text;
}

class Win32GuardTest : public ::testing::Test {
 protected:
  CWin32PathFacts facts_;
  CWin32FileSystem file_system_;
  CProtectedSet protected_{ProtectedFolders(), &file_system_, &facts_};
  CInstallPathGuard guard_{&protected_, &file_system_, &facts_};

  PathVerdict Check(const std::wstring& path, TargetKind kind = TargetKind::kInstallFolder) {
    CheckedTarget target;
    return guard_.Check(path, kind, &target);
  }
};

TEST_F(Win32GuardTest, RefusesTheSystemsOwnFoldersUnderEachSpelling) {
  wchar_t windows[MAX_PATH] = {}, system[MAX_PATH] = {}, profiles[MAX_PATH] = {};
  ASSERT_GT(GetWindowsDirectoryW(windows, MAX_PATH), 0u);
  ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 0u);
  DWORD size = MAX_PATH;
  ASSERT_TRUE(GetProfilesDirectoryW(profiles, &size));
  const std::wstring profile = ShellFolder(CSIDL_PROFILE);
  ASSERT_FALSE(profile.empty());

  const struct {
    std::wstring folder;
    PathVerdict verdict;
  } cases[] = {
      {windows, PathVerdict::kInsideWindows},
      {system, PathVerdict::kInsideWindows},
      {ShellFolder(CSIDL_FONTS), PathVerdict::kInsideWindows},
      {std::wstring(windows) + L"\\Temp\\MyGame", PathVerdict::kInsideWindows},
      {profiles, PathVerdict::kProtectedFolder},
      {profile, PathVerdict::kProtectedFolder},
      {Parent(profile), PathVerdict::kProtectedFolder},
      {ShellFolder(CSIDL_PROGRAM_FILES), PathVerdict::kProtectedFolder},
      {ShellFolder(CSIDL_PROGRAM_FILES_COMMON), PathVerdict::kProtectedFolder},
      {ShellFolder(CSIDL_APPDATA), PathVerdict::kProtectedFolder},
      {ShellFolder(CSIDL_LOCAL_APPDATA), PathVerdict::kProtectedFolder},
      {ShellFolder(CSIDL_COMMON_APPDATA), PathVerdict::kProtectedFolder},
      {ShellFolder(CSIDL_COMMON_DOCUMENTS), PathVerdict::kProtectedFolder},
      {ShellFolder(CSIDL_DESKTOPDIRECTORY), PathVerdict::kProtectedFolder},
      {ShellFolder(CSIDL_PERSONAL), PathVerdict::kProtectedFolder},
      {ShellFolder(CSIDL_FAVORITES), PathVerdict::kProtectedFolder},
      {ShellFolder(CSIDL_TEMPLATES), PathVerdict::kProtectedFolder},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(c.folder.empty());
    for (const std::wstring& spelling : {c.folder, Upper(c.folder) + L"\\", c.folder + L"\\sub\\.."}) {
      EXPECT_EQ(Check(spelling), c.verdict) << testing::PrintToString(spelling);
    }
  }
  wchar_t short_form[MAX_PATH] = {};
  const std::wstring program_files = ShellFolder(CSIDL_PROGRAM_FILES);
  if (GetShortPathNameW(program_files.c_str(), short_form, MAX_PATH) > 0 && program_files != short_form) {
    EXPECT_EQ(Check(short_form), PathVerdict::kProtectedFolder) << testing::PrintToString(std::wstring(short_form));
  }
}

TEST_F(Win32GuardTest, AllowsAGameFolderBelowThem) {
  for (const std::wstring& folder : {ShellFolder(CSIDL_PROGRAM_FILES) + L"\\Zarvo\\MyGame",
                                     ShellFolder(CSIDL_PROFILE) + L"\\Games\\MyGame",
                                     ShellFolder(CSIDL_APPDATA) + L"\\Zarvo\\MyGame"}) {
    EXPECT_EQ(Check(folder), PathVerdict::kAllowed) << testing::PrintToString(folder);
  }
}

// An install folder checked by a guard that learns the system's folders now, after the test
// made the one it is about.
PathVerdict CheckWithFoldersLearntNow(const std::wstring& path) {
  CWin32PathFacts facts;
  CWin32FileSystem file_system;
  const CProtectedSet protected_set(ProtectedFolders(), &file_system, &facts);
  const CInstallPathGuard guard(&protected_set, &file_system, &facts);
  CheckedTarget target;
  return guard.Check(path, TargetKind::kInstallFolder, &target);
}

// The program may run under an administrator's account while the game belongs to another
// account: that account's profile is in the profiles folder, but no folder the system names
// for the running account.
TEST(Win32ProtectedFolders, ProtectEveryAccountsProfileNotOnlyTheRunningOnes) {
  wchar_t profiles[MAX_PATH] = {};
  DWORD size = MAX_PATH;
  ASSERT_TRUE(GetProfilesDirectoryW(profiles, &size));
  const std::wstring other = std::wstring(profiles) + L"\\zv_other_account_" + std::to_wstring(GetCurrentProcessId());
  const std::wstring game = other + L"\\Games";
  ASSERT_TRUE(CreateDirectoryW(other.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(game.c_str(), nullptr));
  EXPECT_EQ(CheckWithFoldersLearntNow(other), PathVerdict::kProtectedFolder);
  EXPECT_EQ(CheckWithFoldersLearntNow(game), PathVerdict::kAllowed);
  RemoveDirectoryW(game.c_str());
  RemoveDirectoryW(other.c_str());
}

// A profile moved out of the profiles folder (to another drive) is known by the system's list
// of profiles only.
TEST(Win32ProtectedFolders, ProtectAProfileKeptOutsideTheProfilesFolder) {
  wchar_t temp[MAX_PATH] = {};
  ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
  const std::wstring id = std::to_wstring(GetCurrentProcessId());
  const std::wstring moved = std::wstring(temp) + L"zv_moved_profile_" + id;
  const std::wstring list = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
  const std::wstring entry = list + L"\\S-1-5-21-0-0-0-" + id;
  ASSERT_TRUE(CreateDirectoryW(moved.c_str(), nullptr));
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, entry.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // Stored as the system stores it: with a reference to expand, and no trailing separator.
  wchar_t drive[3] = {moved[0], L':', L'\0'};
  SetEnvironmentVariableW(L"ZV_MOVED_PROFILE_DRIVE", drive);
  const std::wstring stored = L"%ZV_MOVED_PROFILE_DRIVE%" + moved.substr(2);
  RegSetValueExW(key, L"ProfileImagePath", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(stored.c_str()),
                 static_cast<DWORD>((stored.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
  EXPECT_EQ(CheckWithFoldersLearntNow(moved), PathVerdict::kProtectedFolder);
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, entry.c_str());
  SetEnvironmentVariableW(L"ZV_MOVED_PROFILE_DRIVE", nullptr);
  RemoveDirectoryW(moved.c_str());
}

TEST(ExtendedLengthPath, PrefixesDrivesAndSharesAndEndsRootsWithABackslash) {
  EXPECT_EQ(ExtendedLengthPath(L"C:\\Games\\X"), L"\\\\?\\C:\\Games\\X");
  EXPECT_EQ(ExtendedLengthPath(L"C:"), L"\\\\?\\C:\\");
  EXPECT_EQ(ExtendedLengthPath(L"\\\\server\\share\\X"), L"\\\\?\\UNC\\server\\share\\X");
  EXPECT_EQ(ExtendedLengthPath(L"\\\\server\\share"), L"\\\\?\\UNC\\server\\share\\");
}

TEST(LocationFromFinalPath, TakesDrivesAndSharesOnly) {
  const struct {
    const wchar_t* final_path;
    const wchar_t* location;
  } cases[] = {
      {L"\\\\?\\C:\\Games\\MyGame", L"C:\\Games\\MyGame"},
      {L"\\\\?\\C:\\", L"C:"},
      {L"\\\\?\\UNC\\server\\share\\Games", L"\\\\server\\share\\Games"},
      {L"\\\\?\\UNC\\server\\share\\", L"\\\\server\\share"},
      {L"\\\\?\\Volume{0b3a4e1c-0000-0000-0000-100000000000}\\Games", L""},
      {L"\\Device\\HarddiskVolume2\\Games", L""},
      {L"C:\\Games", L""},
      {L"\\\\?\\UNC\\server", L""},
      {L"", L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LocationFromFinalPath(c.final_path), c.location) << testing::PrintToString(std::wstring(c.final_path));
  }
}

}  // namespace
