// The install folder guard: which paths may be deleted, by their text and by what they
// really reach through links, junctions, drive aliases and short names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_file_system.h"
#include "install_path_guard.h"
#include "path_rules.h"
#include "protected_set.h"

namespace {

struct NormalizeCase {
  const wchar_t* path;
  bool absolute;
  const wchar_t* normalized;
};

TEST(NormalizeAbsolutePath, ResolvesTheFormsTheSystemAcceptsAndRefusesAmbiguousOnes) {
  const NormalizeCase cases[] = {
      {L"C:\\Games\\X", true, L"C:\\Games\\X"},
      {L"C:\\Games\\X\\", true, L"C:\\Games\\X"},
      {L"C:\\Games\\\\X", true, L"C:\\Games\\X"},
      {L"C:/Games/./X/../Y", true, L"C:\\Games\\Y"},
      {L"C:\\..\\..\\Games", true, L"C:\\Games"},
      {L"C:\\", true, L"C:"},
      {L"d:\\", true, L"d:"},
      {L"\\\\server\\share", true, L"\\\\server\\share"},
      {L"\\\\server\\share\\Games\\..\\X\\", true, L"\\\\server\\share\\X"},
      {L"//server/share/X", true, L"\\\\server\\share\\X"},
      {L"C:\\Games\\ My Game", true, L"C:\\Games\\ My Game"},  // leading blanks are kept by the system
      // The system would trim these, so they name another folder than they spell.
      {L"C:\\Games.\\X", false, nullptr},
      {L"C:\\Games\\X. .", false, nullptr},
      {L"C:\\Games\\MyGame \\", false, nullptr},
      {L"C:\\Games\\...\\X", false, nullptr},
      {L"\\\\server.\\share\\X", false, nullptr},
      // Streams: "x::$INDEX_ALLOCATION" opens the folder x itself.
      {L"C:\\Windows::$INDEX_ALLOCATION", false, nullptr},
      {L"C:\\Games:Zone.Identifier", false, nullptr},
      {L"\\\\server\\share\\x:y", false, nullptr},
      {L"Games\\X", false, nullptr},
      {L"C:Games", false, nullptr},
      {L"\\Games\\X", false, nullptr},
      {L"\\\\?\\C:\\Games", false, nullptr},
      {L"\\\\.\\C:", false, nullptr},
      {L"\\\\server", false, nullptr},
      {L"\\\\server\\..\\x", false, nullptr},
      {L"C:\\Ga*es", false, nullptr},
      {L"", false, nullptr},
  };
  // Every row checks the return value, but the normalized text only when the path is accepted,
  // since refused rows carry nullptr there and leave nothing to compare.
  for (const NormalizeCase& c : cases) {
    std::wstring normalized;
    // The input is printed as a wstring so a failing row shows which path broke, escapes included.
    EXPECT_EQ(NormalizeAbsolutePath(c.path, &normalized), c.absolute) << testing::PrintToString(std::wstring(c.path));
    if (c.absolute) {
      EXPECT_EQ(normalized, c.normalized);
    }
  }
}

// Knows one name of its own, as a computer called PLAYERPC.
class OwnNameFacts : public CPlainPathFacts {
 public:
  // The host is upper-cased before the compare, so "\\playerpc\games\MyGame" counts as this
  // computer and is refused as a local share in the text table below.
  bool IsThisComputer(const std::wstring& host) const override { return UpperCase(host) == L"PLAYERPC"; }
};

// One row of the text table: a path and the verdict CheckPathText must give it.
struct TextCase {
  const wchar_t* path;
  PathVerdict verdict;
};

// Admin shares such as C$, D$ and ADMIN$ are refused on any server, not only on this one. Any
// 127.x.y.z address is loopback, while "127.example" is an ordinary host name. "C:\Windowsx"
// passes because this check looks only at the text.
TEST(CheckPathText, RefusesEveryFormThatCanNameAnotherObject) {
  const TextCase cases[] = {
      {L"", PathVerdict::kTooShort},
      {L"C:\\", PathVerdict::kTooShort},
      {L"C:/", PathVerdict::kTooShort},
      {L"D:\\.", PathVerdict::kVolumeRoot},
      {L"C:\\\\\\", PathVerdict::kVolumeRoot},
      {L"C:\\Games\\..", PathVerdict::kVolumeRoot},
      {L"\\\\server\\share\\", PathVerdict::kVolumeRoot},
      {L"Games\\MyGame", PathVerdict::kNotAbsolute},
      {L"C:Games\\MyGame", PathVerdict::kNotAbsolute},
      {L"\\Games\\MyGame", PathVerdict::kNotAbsolute},
      {L"\\\\?\\C:\\Windows", PathVerdict::kNotAbsolute},
      {L"\\\\.\\GLOBALROOT\\Device", PathVerdict::kNotAbsolute},
      {L"C:\\Games\\My?Game", PathVerdict::kInvalidCharacter},  // a character the code page lacked
      {L"C:\\Games\\*", PathVerdict::kInvalidCharacter},
      {L"C:\\Games\\a|b", PathVerdict::kInvalidCharacter},
      {L"C:\\Games\\\x1f", PathVerdict::kInvalidCharacter},
      {L"C:\\Windows::$INDEX_ALLOCATION", PathVerdict::kStreamName},
      {L"C:\\Windows:$I30:$INDEX_ALLOCATION", PathVerdict::kStreamName},
      {L"C:\\Games\\MyGame \\", PathVerdict::kTrailingDotOrBlank},
      {L"C:\\Games\\MyGame.", PathVerdict::kTrailingDotOrBlank},
      {L"C:\\Windows.\\Temp", PathVerdict::kTrailingDotOrBlank},
      {L"\\\\localhost\\C$\\Windows", PathVerdict::kLocalShare},
      {L"\\\\LOCALHOST\\games\\MyGame", PathVerdict::kLocalShare},
      {L"\\\\127.0.0.1\\games\\MyGame", PathVerdict::kLocalShare},
      {L"\\\\127.1.2.3\\games\\MyGame", PathVerdict::kLocalShare},
      {L"\\\\localhost@SSL\\DavWWWRoot\\x", PathVerdict::kLocalShare},
      {L"\\\\0--1.ipv6-literal.net\\games\\x", PathVerdict::kLocalShare},
      {L"\\\\playerpc\\games\\MyGame", PathVerdict::kLocalShare},
      {L"\\\\fileserver\\ADMIN$\\Temp", PathVerdict::kLocalShare},
      {L"\\\\fileserver\\D$\\Games\\MyGame", PathVerdict::kLocalShare},
      {L"\\\\localhost\\C$", PathVerdict::kLocalShare},
      // Allowed by their text.
      {L"\\\\fileserver\\games\\MyGame", PathVerdict::kAllowed},
      {L"\\\\127.example\\games\\MyGame", PathVerdict::kAllowed},
      {L"C:\\Games\\MyGame", PathVerdict::kAllowed},
      {L"C:\\Windowsx", PathVerdict::kAllowed},
  };
  // PLAYERPC is the one name this table treats as the local computer, besides the loopback forms.
  const OwnNameFacts facts;
  for (const TextCase& c : cases) {
    // Prefilled so that a refused path can be shown to leave the output untouched.
    std::wstring normalized = L"unchanged";
    const PathVerdict verdict = CheckPathText(c.path, facts, &normalized);
    // The verdict's name goes into the message, so a failure shows what was returned as well as
    // what was expected.
    EXPECT_EQ(verdict, c.verdict) << testing::PrintToString(std::wstring(c.path)) << " is " << PathVerdictName(verdict);
    if (verdict != PathVerdict::kAllowed) {
      EXPECT_EQ(normalized, L"unchanged");
    }
  }
}

// The extension is matched without regard to case ("GAME.LNK", "a.b.Ico") and only the last one
// counts, so "game.lnk.exe" is refused. A bare ".lnk" is refused, as is a name that only starts
// with the extension, such as "game.ico2".
TEST(IsShortcutOrIconName, AcceptsShortcutAndIconExtensionsOnly) {
  const CPlainPathFacts facts;
  for (const wchar_t* name : {L"game.lnk", L"GAME.LNK", L"site.url", L"game.ico", L"a.b.Ico"}) {
    EXPECT_TRUE(IsShortcutOrIconName(name, facts)) << testing::PrintToString(std::wstring(name));
  }
  for (const wchar_t* name : {L"win.ini", L"thesis.doc", L".lnk", L"game.lnk.exe", L"lnk", L"game.ico2"}) {
    EXPECT_FALSE(IsShortcutOrIconName(name, facts)) << testing::PrintToString(std::wstring(name));
  }
}

// Short names as a system with 8.3 names reports them.
class ShortNameFacts : public CPlainPathFacts {
 public:
  // Only the prefix "C:\PROGRA~1" is rewritten and the rest is kept, so "C:\PROGRA~1\Zarvo\MyGame"
  // becomes "C:\Program Files\Zarvo\MyGame". Every other path comes back as given.
  std::wstring LongForm(const std::wstring& path) const override {
    const std::wstring short_name = L"C:\\PROGRA~1";
    if (path.compare(0, short_name.size(), short_name) == 0) return L"C:\\Program Files" + path.substr(short_name.size());
    return path;
  }
};

// How the system behaves with links.
enum class Links {
  kSystem,     // an entry opened without following is the link; the system says where objects are
  kWine,       // opening always follows; the system says where objects are
  kNoLocation, // an entry opened without following is the link; no final paths (older systems)
  kOpenedPath, // as kSystem, but the location given is the path as opened, links and all
};

// These names become part of the test instance names, through the name generator at the end of the
// file.
const char* LinksName(Links links) {
  switch (links) {
    case Links::kSystem: return "system";
    case Links::kWine: return "wine";
    case Links::kNoLocation: return "no location";
    case Links::kOpenedPath: return "opened path";
  }
  // Reached only for a value that matches none of the four enumerators.
  return "?";
}

// verdict is the answer expected under kSystem and kWine; without_locations is the answer under
// kNoLocation and kOpenedPath, as Expected chooses.
struct GuardCase {
  const wchar_t* path;
  PathVerdict verdict;
  PathVerdict without_locations;  // where the system gives no location with links resolved
};

// A machine with the usual folders, a game folder, and aliases of protected folders: a
// junction like "Documents and Settings", folder links, two drive aliases (one reported
// under its own letter, as Wine does) and a short name.
class GuardTest : public ::testing::TestWithParam<Links> {
 protected:
  // Each parameter builds the same tree, then switches the fake to at most one link behaviour;
  // kSystem keeps the fake's default.
  void SetUp() override {
    for (const wchar_t* folder :
         {L"C:\\Windows", L"C:\\Windows\\System32", L"C:\\Windows\\Fonts", L"C:\\Windows\\Temp",
          L"C:\\Program Files", L"C:\\Program Files\\Zarvo", L"C:\\Program Files\\Zarvo\\MyGame", L"C:\\Users",
          L"C:\\Users\\player", L"C:\\Users\\player\\Desktop", L"C:\\Users\\player\\Documents",
          L"C:\\Users\\player\\Games", L"C:\\Users\\player\\Games\\MyGame", L"C:\\Users\\player\\AppData",
          L"C:\\Users\\player\\AppData\\Roaming", L"C:\\Users\\player\\AppData\\Roaming\\Zarvo",
          L"C:\\Users\\player\\AppData\\Roaming\\Zarvo\\MyGame", L"C:\\Users\\Public",
          L"C:\\Users\\Public\\Documents", L"C:\\ProgramData", L"C:\\Games", L"C:\\Games\\MyGame",
          L"D:\\Games", L"D:\\Games\\MyGame"}) {
      // Folders go in parents first, so each one is added under a folder that already exists.
      fs_.AddFolder(folder);
    }
    fs_.AddFile(L"C:\\Windows\\win.ini");
    fs_.AddFile(L"C:\\Windows\\game.lnk");
    fs_.AddFile(L"C:\\Users\\player\\Desktop\\game.lnk");
    // A folder that carries a shortcut extension, so the icon-file table can show that a folder is
    // refused even when its name looks like a shortcut.
    fs_.AddFolder(L"C:\\Users\\player\\Desktop\\folder.lnk");
    fs_.AddFile(L"C:\\Users\\player\\Documents\\thesis.doc");
    fs_.AddFile(L"C:\\Users\\player\\Documents\\thesis.lnkbackup");
    // The short name ends in ".LNK" but the long name does not, so the icon-file table can check
    // that the guard judges the long name.
    fs_.SetShortName(L"C:\\Users\\player\\Documents\\thesis.lnkbackup", L"THESIS~1.LNK");
    // Lets "C:\PROGRA~1" resolve in the fake, as ShortNameFacts also resolves it in text.
    fs_.SetShortName(L"C:\\Program Files", L"PROGRA~1");
    // Two links lead into C:\Users, one lead into the Windows tree and one lead to the unprotected
    // D:\Games\MyGame, so each can be reached both by its own name and through a parent.
    fs_.AddLink(L"C:\\Documents and Settings", L"C:\\Users", true);
    fs_.AddLink(L"C:\\Games\\alias", L"C:\\Users", true);
    fs_.AddLink(L"C:\\Games\\winlink", L"C:\\Windows\\Fonts", true);
    fs_.AddLink(L"C:\\Games\\gamelink", L"D:\\Games\\MyGame", true);
    // Q: points into the Windows tree and R: into C:\Users; the two differ in the last flag.
    fs_.AddAlias(L"Q:", L"C:\\Windows", true);
    fs_.AddAlias(L"R:", L"C:\\Users", false);
    // kSystem keeps the fake's default behaviour, while each of the other three modes makes its
    // own call.
    if (GetParam() == Links::kWine) fs_.FollowLinksLikeWine();
    if (GetParam() == Links::kNoLocation) fs_.ForgetLocations();
    if (GetParam() == Links::kOpenedPath) fs_.ReportPathsAsOpened();
  }

  // Without a location that resolves links, a link on the way cannot be resolved.
  PathVerdict Expected(const GuardCase& c) const;

  // Windows is protected as a whole tree and every other entry only as the folder itself. The
  // relative entry sits in the set next to the real ones, and no row in the tables expects a
  // verdict from it. A new set and guard are built on each call, over the shared fs_ and facts_.
  PathVerdict Check(const std::wstring& path, TargetKind kind, CheckedTarget* target) {
    const CProtectedSet protected_set(
        {{L"C:\\Windows", ProtectedScope::kWholeTree},
         {L"C:\\Windows\\System32", ProtectedScope::kFolderItself},
         {L"C:\\Program Files", ProtectedScope::kFolderItself},
         {L"C:\\Users", ProtectedScope::kFolderItself},
         {L"C:\\Users\\player", ProtectedScope::kFolderItself},
         {L"C:\\Users\\player\\Desktop", ProtectedScope::kFolderItself},
         {L"C:\\Users\\player\\Documents", ProtectedScope::kFolderItself},
         {L"C:\\Users\\player\\AppData\\Roaming", ProtectedScope::kFolderItself},
         {L"C:\\Users\\Public\\Documents", ProtectedScope::kFolderItself},
         {L"C:\\ProgramData", ProtectedScope::kFolderItself},
         {L"relative\\is\\ignored", ProtectedScope::kWholeTree}},
        &fs_, &facts_);
    // The guard checks against this set and sees the same fake file system and short names as the
    // set does.
    const CInstallPathGuard guard(&protected_set, &fs_, &facts_);
    return guard.Check(path, kind, target);
  }

  // The fake machine that SetUp builds. The set and the guard both read it, and the parameter sets
  // its link behaviour.
  CFakeFileSystem fs_;
  ShortNameFacts facts_;
};

// kOpenedPath reports a location that still holds the links it was opened through, so it gets the
// same answers as having no location at all.
PathVerdict GuardTest::Expected(const GuardCase& c) const {
  return GetParam() == Links::kNoLocation || GetParam() == Links::kOpenedPath ? c.without_locations : c.verdict;
}

// Rows such as "C:\Users\Public" and "C:\Users\player\AppData" are refused only because they hold
// a protected folder. "C:\Games\winlink\MyGame" resolves to C:\Windows\Fonts\MyGame and gives
// kInsideWindows when locations are resolved, but kUnproven otherwise. A link that is itself the
// target, such as "C:\Documents and Settings", is refused in every mode, as are the drive aliases.
// Paths that do not exist are allowed.
TEST_P(GuardTest, RefusesProtectedFoldersHoweverTheyAreReached) {
  const PathVerdict kInside = PathVerdict::kInsideWindows, kProtected = PathVerdict::kProtectedFolder,
                    kUnproven = PathVerdict::kUnproven, kAllowed = PathVerdict::kAllowed;
  const GuardCase cases[] = {
      // The whole Windows tree, by its name, through a link in a parent and through a drive alias.
      {L"C:\\Windows", kInside, kInside},
      {L"c:\\WINDOWS\\", kInside, kInside},
      {L"C:\\Windows\\Temp\\MyGame", kInside, kInside},
      {L"C:\\Windows\\Fonts", kInside, kInside},
      {L"C:\\Games\\winlink\\MyGame", kInside, kUnproven},
      {L"C:\\Games\\winlink", kInside, kUnproven},
      {L"Q:\\MyGame", kInside, kInside},
      {L"Q:\\Fonts", kInside, kInside},
      // Known folders themselves, and the folders that hold them, under any of their names.
      {L"C:\\Program Files", kProtected, kProtected},
      {L"C:\\PROGRA~1", kProtected, kProtected},
      {L"C:\\Users\\player", kProtected, kProtected},
      {L"C:\\Users\\player\\AppData", kProtected, kProtected},
      {L"C:\\Users\\Public\\Documents", kProtected, kProtected},
      {L"C:\\Users\\Public", kProtected, kProtected},
      {L"C:\\ProgramData", kProtected, kProtected},
      {L"C:\\Documents and Settings\\player", kProtected, kUnproven},
      {L"C:\\Documents and Settings\\player\\Desktop", kProtected, kUnproven},
      {L"C:\\Documents and Settings", kProtected, kProtected},
      {L"C:\\Games\\alias\\player", kProtected, kUnproven},
      {L"C:\\Games\\alias", kProtected, kProtected},
      {L"R:\\player", kProtected, kProtected},
      {L"R:\\player\\Documents", kProtected, kProtected},
      // Game folders inside the allowed ones.
      {L"C:\\Program Files\\Zarvo\\MyGame", kAllowed, kAllowed},
      {L"C:\\PROGRA~1\\Zarvo\\MyGame", kAllowed, kAllowed},
      {L"C:\\Users\\player\\AppData\\Roaming\\Zarvo\\MyGame", kAllowed, kAllowed},
      {L"C:\\Users\\player\\Games\\MyGame", kAllowed, kAllowed},
      {L"C:\\Documents and Settings\\player\\Games\\MyGame", kAllowed, kUnproven},
      {L"R:\\player\\Games\\MyGame", kAllowed, kAllowed},
      {L"C:\\Games\\MyGame", kAllowed, kAllowed},
      {L"C:\\Games\\gamelink", kAllowed, kUnproven},
      {L"D:\\Games\\MyGame", kAllowed, kAllowed},
      // Nothing there: nothing to delete.
      {L"C:\\Games\\Gone", kAllowed, kAllowed},
      {L"C:\\NoSuchFolder\\MyGame", kAllowed, kAllowed},
  };
  // Every row is checked as an install folder; only the expected column changes with the link
  // behaviour.
  for (const GuardCase& c : cases) {
    CheckedTarget target;
    const PathVerdict verdict = Check(c.path, TargetKind::kInstallFolder, &target);
    const PathVerdict expected = Expected(c);
    EXPECT_EQ(verdict, expected) << testing::PrintToString(std::wstring(c.path)) << " is " << PathVerdictName(verdict);
  }
}

// The trailing separator and the short name are both resolved before the real parent and name are
// recorded. The folder and its parent must record different identities.
TEST_P(GuardTest, RecordsTheRealFolderAndTheIdentitiesItChecked) {
  CheckedTarget target;
  ASSERT_EQ(Check(L"C:\\PROGRA~1\\Zarvo\\MyGame\\", TargetKind::kInstallFolder, &target), PathVerdict::kAllowed);
  EXPECT_TRUE(target.present);
  EXPECT_EQ(target.parent, L"C:\\Program Files\\Zarvo");
  EXPECT_EQ(target.name, L"MyGame");
  EXPECT_NE(target.identity, target.parent_identity);

  // Only the modes that report resolved locations can show that an R: path really lies in
  // C:\Users\player\Games.
  if (GetParam() == Links::kSystem || GetParam() == Links::kWine) {
    ASSERT_EQ(Check(L"R:\\player\\Games\\MyGame", TargetKind::kInstallFolder, &target), PathVerdict::kAllowed);
    EXPECT_EQ(target.parent, L"C:\\Users\\player\\Games");
  }

  CheckedTarget missing;
  // Set to true first, so the check proves that Check itself clears it for a target that does not
  // exist.
  missing.present = true;
  ASSERT_EQ(Check(L"C:\\Games\\Gone", TargetKind::kInstallFolder, &missing), PathVerdict::kAllowed);
  EXPECT_FALSE(missing.present);
}

// Shortcut files are allowed outside the Windows tree even when missing ("gone.lnk"), and refused
// inside it, whether reached by name or through Q:. A path that fails on its text gets that text
// verdict rather than kNotAShortcut; for example "game.lnk." gives kTrailingDotOrBlank. Both
// columns agree in every row, so the link behaviour changes none of these answers.
TEST_P(GuardTest, AllowsOnlyShortcutAndIconFilesOutsideTheWindowsTree) {
  const GuardCase cases[] = {
      {L"C:\\Users\\player\\Desktop\\game.lnk", PathVerdict::kAllowed, PathVerdict::kAllowed},
      {L"C:\\Users\\player\\Desktop\\gone.lnk", PathVerdict::kAllowed, PathVerdict::kAllowed},
      {L"C:\\Windows\\game.lnk", PathVerdict::kInsideWindows, PathVerdict::kInsideWindows},
      {L"Q:\\game.lnk", PathVerdict::kInsideWindows, PathVerdict::kInsideWindows},
      {L"C:\\Windows\\win.ini", PathVerdict::kNotAShortcut, PathVerdict::kNotAShortcut},
      {L"C:\\Users\\player\\Documents\\thesis.doc", PathVerdict::kNotAShortcut, PathVerdict::kNotAShortcut},
      {L"C:\\Users\\player\\Desktop\\folder.lnk", PathVerdict::kNotAShortcut, PathVerdict::kNotAShortcut},
      // A short name ends in ".LNK" when the long one only starts its extension so.
      {L"C:\\Users\\player\\Documents\\THESIS~1.LNK", PathVerdict::kNotAShortcut, PathVerdict::kNotAShortcut},
      {L"C:\\Users\\player\\Desktop\\game.lnk.", PathVerdict::kTrailingDotOrBlank, PathVerdict::kTrailingDotOrBlank},
      {L"C:\\Users\\player\\Desktop\\game.lnk::$DATA", PathVerdict::kStreamName, PathVerdict::kStreamName},
      {L"\\\\localhost\\C$\\Users\\player\\Desktop\\game.lnk", PathVerdict::kLocalShare, PathVerdict::kLocalShare},
      {L"game.lnk", PathVerdict::kNotAbsolute, PathVerdict::kNotAbsolute},
  };
  for (const GuardCase& c : cases) {
    CheckedTarget target;
    const PathVerdict verdict = Check(c.path, TargetKind::kIconFile, &target);
    const PathVerdict expected = Expected(c);
    EXPECT_EQ(verdict, expected) << testing::PrintToString(std::wstring(c.path)) << " is " << PathVerdictName(verdict);
  }
}

// Each GuardTest test runs once for each of the four link behaviours.
INSTANTIATE_TEST_SUITE_P(LinkBehaviours, GuardTest,
                         ::testing::Values(Links::kSystem, Links::kWine, Links::kNoLocation, Links::kOpenedPath),
                         [](const ::testing::TestParamInfo<Links>& info) {
                           std::string name = LinksName(info.param);
                           // Spaces become underscores, as in "no_location", because gtest allows
                           // only letters, digits and underscores in test names.
                           for (char& c : name) {
                             if (c == ' ') c = '_';
                           }
                           return name;
                         });

}  // namespace
