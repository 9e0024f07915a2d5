// libFuzzer target: the path rules and the install folder guard on the paths a hostile
// registry value may hold, against a machine of the usual folders with links, drive aliases
// and a short name (the fake file system of the tests). Input: the first byte picks the kind
// of target and how the system treats links; every further byte is one character (ASCII as
// it is, the others from a table of look-alikes, wide blanks and case traps).
// Invariants: normalising is idempotent and keeps an accepted text accepted; and the guard
// never accepts a path whose normalised form, upper-case spelling or '/'-spelling of the same
// object it refuses.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fake_file_system.h"
#include "install_path_guard.h"
#include "path_rules.h"
#include "protected_set.h"

namespace {

void Require(bool condition, int line = __builtin_LINE()) {
  if (condition) return;
  std::fprintf(stderr, "invariant broken at line %d of the fuzz target\n", line);
  std::abort();
}

const wchar_t kOtherCharacters[] = {
    0x00A0, 0x3000, 0x2000, 0xFF0E, 0xFF3C, 0xFF0F, 0x2215, 0x2024, 0x00C9, 0x00E9, 0x0130,
    0x0131, 0x212A, 0x017F, 0xD800, 0xDC00, 0xFEFF, 0x200B, 0x0085, 0x001F, 0xFF1A, 0x02D0,
    0xAC00, 0xD55C, 0x00B7, 0x2026, 0x0009, 0x000A, 0x007F, 0xFFFD, 0x0300, 0xFF5E};

std::wstring Decode(const uint8_t* data, size_t size) {
  std::wstring text;
  for (size_t i = 0; i < size; ++i) {
    text += data[i] < 0x80 ? static_cast<wchar_t>(data[i]) : kOtherCharacters[data[i] & 0x1F];
  }
  return text;
}

std::wstring AsciiUpper(std::wstring text) {
  for (wchar_t& c : text) {
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  }
  return text;
}

std::wstring Slashed(std::wstring text) {
  for (wchar_t& c : text) {
    if (c == L'\\') c = L'/';
  }
  return text;
}

// Short names expand whatever their letter case, as the system's do.
class CFuzzPathFacts : public CPlainPathFacts {
 public:
  std::wstring LongForm(const std::wstring& path) const override {
    const std::wstring short_name = L"C:\\PROGRA~1";
    if (AsciiUpper(path.substr(0, short_name.size())) == short_name &&
        (path.size() == short_name.size() || path[short_name.size()] == L'\\')) {
      return L"C:\\Program Files" + path.substr(short_name.size());
    }
    return path;
  }
};

struct Machine {
  CFakeFileSystem fs;
  CFuzzPathFacts facts;
  std::unique_ptr<CProtectedSet> protected_set;
  std::unique_ptr<CInstallPathGuard> guard;

  explicit Machine(bool wine_links) {
    for (const wchar_t* folder :
         {L"C:\\Windows", L"C:\\Windows\\System32", L"C:\\Windows\\Fonts", L"C:\\Program Files",
          L"C:\\Program Files\\Zarvo", L"C:\\Program Files\\Zarvo\\MyGame", L"C:\\Users", L"C:\\Users\\player",
          L"C:\\Users\\player\\Desktop", L"C:\\Users\\player\\Documents", L"C:\\Users\\player\\AppData",
          L"C:\\Users\\player\\AppData\\Roaming", L"C:\\Users\\player\\AppData\\Roaming\\Zarvo",
          L"C:\\ProgramData", L"C:\\Games", L"C:\\Games\\MyGame", L"D:\\Games", L"D:\\Games\\MyGame"}) {
      fs.AddFolder(folder);
    }
    fs.AddFile(L"C:\\Windows\\win.ini");
    fs.AddFile(L"C:\\Games\\MyGame\\game.lnk");
    fs.AddFile(L"C:\\Users\\player\\Desktop\\game.lnk");
    fs.AddFolder(L"C:\\Users\\player\\Desktop\\folder.lnk");
    fs.SetShortName(L"C:\\Program Files", L"PROGRA~1");
    fs.AddLink(L"C:\\Documents and Settings", L"C:\\Users", true);
    fs.AddLink(L"C:\\Games\\winlink", L"C:\\Windows\\Fonts", true);
    fs.AddLink(L"C:\\Games\\gamelink", L"D:\\Games\\MyGame", true);
    fs.AddLink(L"C:\\Games\\ini.lnk", L"C:\\Windows\\win.ini", false);
    fs.AddAlias(L"Q:", L"C:\\Windows", true);
    fs.AddAlias(L"R:", L"C:\\Users", false);
    if (wine_links) fs.FollowLinksLikeWine();
    protected_set.reset(new CProtectedSet({{L"C:\\Windows", ProtectedScope::kWholeTree},
                                           {L"C:\\Windows\\System32", ProtectedScope::kFolderItself},
                                           {L"C:\\Program Files", ProtectedScope::kFolderItself},
                                           {L"C:\\Users", ProtectedScope::kFolderItself},
                                           {L"C:\\Users\\player", ProtectedScope::kFolderItself},
                                           {L"C:\\Users\\player\\Desktop", ProtectedScope::kFolderItself},
                                           {L"C:\\Users\\player\\Documents", ProtectedScope::kFolderItself},
                                           {L"C:\\Users\\player\\AppData\\Roaming", ProtectedScope::kFolderItself},
                                           {L"C:\\ProgramData", ProtectedScope::kFolderItself}},
                                          &fs, &facts));
    guard.reset(new CInstallPathGuard(protected_set.get(), &fs, &facts));
  }

  bool Allows(const std::wstring& path, TargetKind kind) const {
    CheckedTarget target;
    return guard->Check(path, kind, &target) == PathVerdict::kAllowed;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static Machine system_links(false);
  static Machine wine_links(true);
  Machine& machine = (data[0] & 2) ? wine_links : system_links;
  // The fake records every call; cleared, its memory stays flat and no leak scan runs.
  machine.fs.ClearCalls();
  const TargetKind kind = (data[0] & 1) ? TargetKind::kIconFile : TargetKind::kInstallFolder;
  const std::wstring path = Decode(data + 1, size - 1);

  std::wstring checked;
  const PathVerdict verdict = CheckPathText(path, machine.facts, &checked);
  std::wstring normalized;
  const bool normalizes = NormalizeAbsolutePath(path, &normalized);
  if (normalizes) {
    // A bare volume ("C:") is no absolute path of its own; anything below one normalises to
    // itself.
    std::wstring volume, twice;
    std::vector<std::wstring> segments;
    Require(SplitNormalizedPath(normalized, &volume, &segments));
    if (!segments.empty()) Require(NormalizeAbsolutePath(normalized, &twice) && twice == normalized);
    std::wstring unused;
    if (CheckPathText(normalized, machine.facts, &unused) != PathVerdict::kAllowed) {
      Require(verdict != PathVerdict::kAllowed);
    }
  }
  if (verdict == PathVerdict::kAllowed) {
    Require(normalizes && checked == normalized);
    std::wstring again;
    Require(CheckPathText(checked, machine.facts, &again) == PathVerdict::kAllowed && again == checked);
  }

  if (!machine.Allows(path, kind)) return 0;
  Require(verdict == PathVerdict::kAllowed);
  Require(machine.Allows(normalized, kind));
  Require(machine.Allows(AsciiUpper(path), kind));
  Require(machine.Allows(Slashed(path), kind));
  return 0;
}
