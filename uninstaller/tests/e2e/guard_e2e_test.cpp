// ZVUninst18 end to end against hostile registry entries: install folders and icon files that
// name a protected folder, or another object than they spell, through links, drive aliases,
// loopback shares, stream names, trailing blanks and look-alike characters. Each case keeps
// a marker file where nothing may be deleted, and checks what the program says.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "e2e_support.h"
#include "ui_driver_client.h"
#include "uninstaller_fixture.h"

namespace zve2e {
namespace {

std::string ShellFolder(int csidl) {
  wchar_t path[MAX_PATH] = {};
  return SUCCEEDED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)) ? Narrow(path) : "";
}

std::string WindowsFolder() {
  wchar_t path[MAX_PATH] = {};
  GetWindowsDirectoryW(path, MAX_PATH);
  return Narrow(path);
}

std::string ParentOf(const std::string& path) { return path.substr(0, path.find_last_of('\\')); }
std::string LeafOf(const std::string& path) { return path.substr(path.find_last_of('\\') + 1); }

// The host path of an object that may not exist yet (or is a link): its folder's, and its name.
std::string HostPathOf(const std::string& path) {
  return CHostShell::UnixPath(ParentOf(path)) + "/" + LeafOf(path);
}

// The Wine prefix's folder of drive letters and shares (Wine only).
std::string DosDevicesFolder() {
  std::string drive_c = CHostShell::UnixPath("C:\\");
  if (drive_c.size() >= 3 && drive_c.compare(drive_c.size() - 3, 3, "c:/") == 0) return drive_c.substr(0, drive_c.size() - 3);
  return std::string();
}

bool MakeFolder(const std::string& path) {
  return CreateDirectoryW(Widen(path).c_str(), nullptr) != FALSE || GetLastError() == ERROR_ALREADY_EXISTS;
}

// A link to a folder: a symbolic link of the host under Wine, a junction on Windows.
bool MakeFolderLink(const std::string& link, const std::string& target) {
  if (CHostShell::Available()) {
    return CHostShell::Run("ln -s " + CHostShell::Quote(CHostShell::UnixPath(target)) + " " +
                           CHostShell::Quote(HostPathOf(link))) == 0;
  }
  std::string output;
  return RunAndCapture(L"cmd.exe /c mklink /J " + QuoteArgument(Widen(link)) + L" " + QuoteArgument(Widen(target)),
                       20000, &output) == 0;
}

// A drive letter that reaches a folder, for as long as this object lives: a link in the
// prefix's drive folder under Wine (Wine does not reach names made by DefineDosDevice), a
// substituted drive on Windows.
class CDriveAlias {
 public:
  explicit CDriveAlias(const std::string& folder) {
    const DWORD used = GetLogicalDrives();
    for (char letter = 'Y'; letter >= 'M' && drive_.empty(); --letter) {
      if ((used & (1u << (letter - 'A'))) == 0) drive_ = std::string(1, letter) + ":";
    }
    if (drive_.empty()) return;
    if (CHostShell::Available()) {
      host_link_ = DosDevicesFolder() + static_cast<char>(drive_[0] - 'A' + 'a') + ":";
      made_ = !DosDevicesFolder().empty() &&
              CHostShell::Run("ln -s " + CHostShell::Quote(CHostShell::UnixPath(folder)) + " " +
                              CHostShell::Quote(host_link_)) == 0;
    } else {
      made_ = DefineDosDeviceW(0, Widen(drive_).c_str(), Widen(folder).c_str()) != FALSE;
    }
  }
  ~CDriveAlias() {
    if (!made_) return;
    if (CHostShell::Available()) {
      CHostShell::Run("rm -f " + CHostShell::Quote(host_link_));
    } else {
      DefineDosDeviceW(DDD_REMOVE_DEFINITION, Widen(drive_).c_str(), nullptr);
    }
  }
  CDriveAlias(const CDriveAlias&) = delete;
  CDriveAlias& operator=(const CDriveAlias&) = delete;

  // "Y:", or empty when no alias could be made.
  std::string drive() const { return made_ ? drive_ : std::string(); }

 private:
  std::string drive_;
  std::string host_link_;
  bool made_ = false;
};

// \\localhost\C$ for as long as this object lives. Windows has it; Wine reaches a share
// through the prefix's "unc" folder, where it is added if missing and removed again.
class CLoopbackShare {
 public:
  CLoopbackShare() {
    if (!CHostShell::Available() || DosDevicesFolder().empty()) return;
    unc_ = DosDevicesFolder() + "unc";
    link_ = unc_ + "/localhost/c$";
    if (CHostShell::Run("test -e " + CHostShell::Quote(link_)) == 0) return;
    made_ = CHostShell::Run("mkdir -p " + CHostShell::Quote(unc_ + "/localhost") + " && ln -s ../../c: " +
                            CHostShell::Quote(link_)) == 0;
  }
  ~CLoopbackShare() {
    if (!made_) return;
    CHostShell::Run("rm -f " + CHostShell::Quote(link_) + "; rmdir " + CHostShell::Quote(unc_ + "/localhost") + " " +
                    CHostShell::Quote(unc_) + " 2>/dev/null; true");
  }
  CLoopbackShare(const CLoopbackShare&) = delete;
  CLoopbackShare& operator=(const CLoopbackShare&) = delete;

 private:
  std::string unc_, link_;
  bool made_ = false;
};

// The cases leave marker files where nothing may be deleted, and undo what they set up. The
// helpers are public for the cases' set-up functions.
class GuardE2ETest : public UninstallerE2ETest {
 public:
  using UninstallerE2ETest::scratch_;
  using UninstallerE2ETest::suffix_;

  // A marker file at an absolute path, in a folder that exists.
  void AddMarker(const std::string& path) {
    const bool existed = PathExists(path);
    ASSERT_TRUE(WriteFileBytes(path, "marker")) << path;
    markers_.push_back(path);
    if (!existed) undo_.push_back([path] { DeleteFileW(Widen(path).c_str()); });
  }
  // A folder of this test inside the Windows folder, with a marker file.
  std::string AddWindowsFolder() {
    const std::string folder = WindowsFolder() + "\\zv_e2e_" + suffix_;
    EXPECT_TRUE(MakeFolder(folder));
    undo_.push_back([folder] { RemoveTree(folder); });
    AddMarker(folder + "\\marker.txt");
    return folder;
  }
  // A folder of the scratch folder with a marker file.
  std::string AddScratchFolder(const std::string& relative) {
    EXPECT_TRUE(scratch_.MakeFile(relative + "\\marker.txt"));
    markers_.push_back(scratch_.Path(relative + "\\marker.txt"));
    return scratch_.Path(relative);
  }

  std::unique_ptr<CDriveAlias> alias_;
  std::unique_ptr<CLoopbackShare> share_;

 protected:
  void TearDown() override {
    UninstallerE2ETest::TearDown();
    alias_.reset();
    share_.reset();
    for (auto undo = undo_.rbegin(); undo != undo_.rend(); ++undo) (*undo)();
  }

  void ExpectMarkersKept() {
    for (const std::string& marker : markers_) EXPECT_TRUE(PathExists(marker)) << "deleted: " << marker;
  }

  std::vector<std::string> markers_;
  std::vector<std::function<void()>> undo_;
};

struct FolderCase {
  const char* name;
  // Sets the case up; the install folder text, or empty when this system cannot express it.
  std::string (*prepare)(GuardE2ETest* test);
  const std::string* reason;
};

class InstallFolderGuardTest : public GuardE2ETest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(InstallFolderGuardTest, LeavesTheFolderSaysWhyAndRemovesTheEntry) {
  const std::string install_folder = GetParam().prepare(this);
  if (HasFatalFailure()) return;
  if (install_folder.empty()) GTEST_SKIP() << "this system cannot express the case";
  WriteGameKey("Zarvo", game_, install_folder);
  WriteUninstallKey("Zarvo", game_, "Guard Game");

  Start("UNINSTALL=" + game_);
  ASSERT_EQ(ui_.Press(game_ + " Uninstaller", "yes"), 0);
  AcceptFolderLeft(install_folder, *GetParam().reason);

  ExpectMarkersKept();
  // The broken entry leaves the programs list all the same.
  EXPECT_FALSE(KeyExists(GameKey("Zarvo", game_)));
  EXPECT_FALSE(KeyExists(UninstallKey("Zarvo", game_)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InstallFolderGuardTest,
    ::testing::Values(
        FolderCase{"FolderLinkInAParentToTheProfile",
                   [](GuardE2ETest* test) {
                     const std::string profile = ShellFolder(CSIDL_PROFILE);
                     test->AddMarker(profile + "\\zv_e2e_" + test->suffix_ + ".txt");
                     if (!MakeFolderLink(test->scratch_.Path("users"), ParentOf(profile))) return std::string();
                     return test->scratch_.Path("users\\" + LeafOf(profile));
                   },
                   &kReasonProtectedFolder},
        FolderCase{"FolderLinkInAParentIntoTheWindowsFolder",
                   [](GuardE2ETest* test) {
                     const std::string folder = test->AddWindowsFolder();
                     if (!MakeFolderLink(test->scratch_.Path("windows"), WindowsFolder())) return std::string();
                     return test->scratch_.Path("windows\\" + LeafOf(folder));
                   },
                   &kReasonInsideWindows},
        FolderCase{"DriveAliasOfTheWindowsFolder",
                   [](GuardE2ETest* test) {
                     const std::string folder = test->AddWindowsFolder();
                     test->alias_.reset(new CDriveAlias(WindowsFolder()));
                     if (test->alias_->drive().empty()) return std::string();
                     return test->alias_->drive() + "\\" + LeafOf(folder);
                   },
                   &kReasonInsideWindows},
        FolderCase{"LoopbackAdministrativeShare",
                   [](GuardE2ETest* test) {
                     const std::string folder = test->AddScratchFolder("target");
                     test->share_.reset(new CLoopbackShare());
                     if (folder.compare(0, 3, "C:\\") != 0) return std::string();
                     return "\\\\localhost\\C$\\" + folder.substr(3);
                   },
                   &kReasonLocalShare},
        FolderCase{"StreamNameOfAFolder",
                   [](GuardE2ETest* test) { return test->AddScratchFolder("target") + "::$INDEX_ALLOCATION"; },
                   &kReasonStreamName},
        FolderCase{"TrailingBlankThatWouldNameTheSibling",
                   [](GuardE2ETest* test) {
                     test->AddScratchFolder("MyGame");
                     const std::string game = test->AddScratchFolder("MyGame ");
                     return game + "\\";
                   },
                   &kReasonTrailingDotOrBlank},
        FolderCase{"FolderInsideTheWindowsFolder",
                   [](GuardE2ETest* test) { return test->AddWindowsFolder(); },
                   &kReasonInsideWindows},
        FolderCase{"KnownShellFolder",
                   [](GuardE2ETest* test) {
                     const std::string documents = ShellFolder(CSIDL_COMMON_DOCUMENTS);
                     test->AddMarker(documents + "\\zv_e2e_" + test->suffix_ + ".txt");
                     return documents;
                   },
                   &kReasonProtectedFolder}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

struct IconCase {
  const char* name;
  // Sets the case up; the icon path text, or empty when this system cannot express it.
  std::string (*prepare)(GuardE2ETest* test);
};

class IconGuardTest : public GuardE2ETest, public ::testing::WithParamInterface<IconCase> {};

TEST_P(IconGuardTest, LeavesAFileThatIsNoShortcutOfTheGame) {
  MakeInstallTree("game");
  const std::string icon = GetParam().prepare(this);
  if (HasFatalFailure()) return;
  if (icon.empty()) GTEST_SKIP() << "this system cannot express the case";
  WriteGameKey("Zarvo", game_, scratch_.Path("game"));
  WriteUninstallKey("Zarvo", game_, "Icon Game", icon);

  Start("UNINSTALL=" + game_);
  ASSERT_EQ(ui_.Press(game_ + " Uninstaller", "no"), 0);  // the icon file goes before this answer
  EXPECT_EQ(WaitForExit(), 0);

  ExpectMarkersKept();
  EXPECT_EQ(ListTree(scratch_.Path("game")).size(), static_cast<size_t>(kInstallTreeEntries));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IconGuardTest,
    ::testing::Values(
        IconCase{"ShortcutInsideTheWindowsFolder",
                 [](GuardE2ETest* test) {
                   const std::string shortcut = WindowsFolder() + "\\zv_e2e_" + test->suffix_ + ".lnk";
                   test->AddMarker(shortcut);
                   return shortcut;
                 }},
        IconCase{"FileThatIsNoShortcut",
                 [](GuardE2ETest* test) {
                   test->AddMarker(test->scratch_.Path("thesis.doc"));
                   return test->scratch_.Path("thesis.doc");
                 }},
        IconCase{"LinkToAShortcutElsewhere",
                 [](GuardE2ETest* test) {
                   // Under Wine, deleting a link to a file deletes the file it leads to.
                   if (!CHostShell::Available()) return std::string();
                   test->AddMarker(test->scratch_.Path("elsewhere.lnk"));
                   EXPECT_TRUE(test->scratch_.MakeFolder("desktop"));
                   const std::string link = test->scratch_.Path("desktop\\game.lnk");
                   EXPECT_EQ(CHostShell::Run("ln -s " +
                                             CHostShell::Quote(CHostShell::UnixPath(test->scratch_.Path("elsewhere.lnk"))) +
                                             " " + CHostShell::Quote(HostPathOf(link))),
                             0);
                   return link;
                 }}),
    [](const ::testing::TestParamInfo<IconCase>& info) { return std::string(info.param.name); });

struct KeyNameCase {
  const char* name;
  const char* arguments;  // "%p" is a publisher of the test's own, "%g" the game
  const char* key;        // where the entry that must not be reached lies, below Software
  const char* cleanup;    // the key removed afterwards, below Software
};

class KeyNameTest : public UninstallerE2ETest, public ::testing::WithParamInterface<KeyNameCase> {
 protected:
  std::string Fill(std::string text) const {
    for (const auto& slot : {std::make_pair(std::string("%p"), "E2EPub" + suffix_), std::make_pair(std::string("%g"), game_)}) {
      for (size_t at = text.find(slot.first); at != std::string::npos; at = text.find(slot.first)) {
        text.replace(at, slot.first.size(), slot.second);
      }
    }
    return text;
  }
};

TEST_P(KeyNameTest, ANameWithABackslashOpensNoOtherKey) {
  MakeInstallTree("game");
  const std::string key = "HKLM\\Software\\" + Fill(GetParam().key);
  written_keys_.push_back("HKLM\\Software\\" + Fill(GetParam().cleanup));
  ASSERT_TRUE(RegAddString(key, "DestDir", scratch_.Path("game")));

  Start(Fill(GetParam().arguments));
  EXPECT_EQ(WaitForExit(), 0) << "the program waited for an answer";

  EXPECT_EQ(ListTree(scratch_.Path("game")).size(), static_cast<size_t>(kInstallTreeEntries));
  EXPECT_TRUE(LocalMachineKeyExists(key.substr(5)));
}

INSTANTIATE_TEST_SUITE_P(
    Names, KeyNameTest,
    ::testing::Values(KeyNameCase{"InThePublisher", "UNINSTALL=%p\\sub,%g", "%p\\sub\\%g", "%p"},
                      KeyNameCase{"InTheGame", "UNINSTALL=%p,sub\\%g", "%p\\sub\\%g", "%p"},
                      KeyNameCase{"InTheGameAlone", "UNINSTALL=sub%g\\%g", "Zarvo\\sub%g\\%g", "Zarvo\\sub%g"}),
    [](const ::testing::TestParamInfo<KeyNameCase>& info) { return std::string(info.param.name); });

// A registry key that is a link to another key, below HKEY_LOCAL_MACHINE, for as long as
// this object lives: the link goes again, as a link, the key it leads to stays.
class CRegistryLink {
 public:
  CRegistryLink(const std::wstring& link, const std::wstring& target) : link_(link) {
    CScopedRegKey key;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, link.c_str(), 0, nullptr, REG_OPTION_CREATE_LINK,
                        KEY_ALL_ACCESS | KEY_CREATE_LINK, nullptr, key.Receive(), nullptr) != ERROR_SUCCESS) {
      return;
    }
    made_ = true;
    const std::wstring destination = L"\\Registry\\Machine\\" + target;
    linked_ = RegSetValueExW(key.Get(), L"SymbolicLinkValue", 0, REG_LINK,
                             reinterpret_cast<const BYTE*>(destination.data()),
                             static_cast<DWORD>(destination.size() * sizeof(wchar_t))) == ERROR_SUCCESS;
  }
  ~CRegistryLink() {
    typedef LONG(NTAPI * DeleteKeyFn)(HANDLE);
    const auto delete_key = reinterpret_cast<DeleteKeyFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtDeleteKey")));
    CScopedRegKey key;
    if (made_ && delete_key != nullptr &&
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, link_.c_str(), REG_OPTION_OPEN_LINK, DELETE, key.Receive()) ==
            ERROR_SUCCESS) {
      delete_key(key.Get());
    }
  }
  CRegistryLink(const CRegistryLink&) = delete;
  CRegistryLink& operator=(const CRegistryLink&) = delete;

  bool linked() const { return linked_; }

 private:
  std::wstring link_;
  bool made_ = false;
  bool linked_ = false;
};

// Whoever may write below the publisher's key can put a link where the game's key was; the
// removal takes the link away and leaves the key it leads to.
TEST_F(UninstallerE2ETest, RemovesAGameKeyThatIsALinkAsALink) {
  MakeInstallTree("game");
  const std::string target = "Software\\E2ETarget" + suffix_;
  WriteString("HKLM\\" + target, "DestDir", scratch_.Path("game"));
  WriteString("HKLM\\" + target, "Keep", "marker");
  WriteUninstallKey("Zarvo", game_, "Linked Game");
  const CRegistryLink link(Widen("Software\\Zarvo\\" + game_), Widen(target));
  ASSERT_TRUE(link.linked());
  ASSERT_TRUE(LocalMachineKeyExists("Software\\Zarvo\\" + game_)) << "the link leads nowhere";

  Start("UNINSTALL=" + game_);
  ExpectConfirmation(game_ + " Uninstaller", "Linked Game" + kTitleSuffix, scratch_.Path("game"));
  ASSERT_EQ(ui_.Press(game_ + " Uninstaller", "yes"), 0);
  FinishAtCompletion();

  EXPECT_TRUE(LocalMachineKeyExists(target)) << "the key the game's key leads to was deleted";
  EXPECT_FALSE(KeyExists(UninstallKey("Zarvo", game_)));
}

// Through the code page, "café" reads "cafe": a sibling's name.
TEST_F(UninstallerE2ETest, DeletesTheFolderTheRegistryNamesNotALookAlike) {
  const std::string game = u8"caf\u00e9";
  MakeInstallTree(game);
  MakeInstallTree("cafe");
  WriteGameKey("Zarvo", game_, scratch_.Path(game));
  WriteUninstallKey("Zarvo", game_, "Accent Game");

  Start("UNINSTALL=" + game_);
  ExpectConfirmation(game_ + " Uninstaller", "Accent Game" + kTitleSuffix, scratch_.Path(game));
  ASSERT_EQ(ui_.Press(game_ + " Uninstaller", "yes"), 0);
  FinishAtCompletion();

  EXPECT_FALSE(scratch_.Exists(game)) << "left: " << testing::PrintToString(ListTree(scratch_.Path(game)));
  EXPECT_EQ(ListTree(scratch_.Path("cafe")).size(), static_cast<size_t>(kInstallTreeEntries));
}

}  // namespace
}  // namespace zve2e
