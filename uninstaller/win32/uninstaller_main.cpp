// ZVUninst18: removes one installed game, named on the command line, with its install folder
// tree and its two registry keys, after asking the user. The exit code is always 0.
#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>

#include "folder_tree_deleter.h"
#include "install_path_guard.h"
#include "protected_folders.h"
#include "protected_set.h"
#include "resource_text.h"
#include "status_window.h"
#include "uninstall_command.h"
#include "uninstall_entry.h"
#include "uninstall_registry.h"
#include "uninstall_texts.h"
#include "uninstaller_resources.h"
#include "win32_file_system.h"

namespace {

bool IsAnsiLeadByte(unsigned char byte) { return IsDBCSLeadByte(byte) != FALSE; }

// The game's key is missing (or not writable): offers to drop its "Uninstall" key alone.
void OfferToRemoveListEntry(HINSTANCE instance, const UninstallTarget& target) {
  const std::string text =
      FormatMessageText(LoadResourceText(instance, IDS_ENTRY_NOT_FOUND), target.game, IsAnsiLeadByte);
  const std::string caption = LoadResourceText(instance, IDS_ENTRY_NOT_FOUND_CAPTION);
  if (MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_YESNO) == IDYES) DeleteUninstallKey(target);
}

// A single file deletion shows nothing.
class CSilentProgress : public IDeletionProgress {
 public:
  void SetRange(uint32_t) override {}
  void SetPosition(uint32_t) override {}
  void ShowFileName(const std::wstring&) override {}
};

// Deletes the shortcut or icon file the installer named, when the guard allows it: an
// absolute path to an existing shortcut or icon file outside the Windows folder. Exactly
// the file checked goes, or nothing.
void DeleteIconFile(const std::wstring& path, const CSystemFolders& system) {
  CWin32FileSystem file_system;
  const CInstallPathGuard guard(&system.protected_set(), &file_system, &system.facts());
  CheckedTarget checked;
  const PathVerdict verdict = guard.Check(path, TargetKind::kIconFile, &checked);
  if (verdict != PathVerdict::kAllowed) {
    const char* reason = PathVerdictName(verdict);
    const std::wstring trace = L"ZVUninst18: icon file left in place, " +
                               std::wstring(reason, reason + std::strlen(reason)) + L": " + path + L"\n";
    OutputDebugStringW(trace.c_str());
    return;
  }
  CSilentProgress progress;
  const std::atomic<bool> never_cancelled{false};
  CFolderTreeDeleter deleter(&file_system, &system.facts(), &system.protected_set(), &progress, &never_cancelled);
  deleter.DeleteSingleFile(checked);  // a failure is ignored
}

struct LoadedEntry {
  wchar_t install_folder[kInstallFolderCapacity];
  char display_name[kDisplayNameCapacity];
  std::shared_ptr<const CSystemFolders> system;  // learnt here when the icon file needed it
};

// Reads the entry and shows it; false when the program has to end here.
bool LoadEntry(HINSTANCE instance, const UninstallTarget& target, CStatusWindow* window, LoadedEntry* entry) {
  {
    CScopedRegKey game_key;
    if (!OpenGameKey(target, &game_key)) {
      OfferToRemoveListEntry(instance, target);
      return false;
    }
    ReadRegistryWideText(game_key.Get(), kDestDirValue, entry->install_folder, kInstallFolderCapacity);
  }
  if (entry->install_folder[0] == L'\0') return false;

  entry->display_name[0] = '\0';
  CScopedRegKey uninstall_key;
  if (OpenUninstallKey(target, &uninstall_key)) {
    ReadRegistryText(uninstall_key.Get(), kDisplayNameValue, entry->display_name, sizeof(entry->display_name));
    wchar_t icon_path[kIconPathCapacity];
    if (ReadRegistryWideText(uninstall_key.Get(), kIconPathValue, icon_path, kIconPathCapacity)) {
      entry->system = std::make_shared<const CSystemFolders>();
      DeleteIconFile(icon_path, *entry->system);
    }
    uninstall_key.Close();
  }
  window->SetItemLabel(entry->display_name);
  window->SetFolderLabel(entry->install_folder);
  window->SetTitle(std::string(entry->display_name) + LoadResourceText(instance, IDS_TITLE_SUFFIX));
  return true;
}

void RunMessageLoop() {
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

void RunUninstaller(HINSTANCE instance, int show_command) {
  UninstallTarget target;
  if (!ParseUninstallCommand(SkipProgramName(GetCommandLineA()), &target)) return;

  // The status dialog holds a progress bar.
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);

  CStatusWindow window(instance);
  if (!window.Create(show_command)) return;

  LoadedEntry entry;
  if (!LoadEntry(instance, target, &window, &entry)) return;
  window.SetItemLabel(LoadResourceText(instance, IDS_STATUS_DELETING));
  window.SetFolderLabel(entry.install_folder);

  const std::string title = ConfirmationTitle(target.game, IsAnsiLeadByte);
  if (MessageBoxA(nullptr, LoadResourceText(instance, IDS_CONFIRM_REMOVE).c_str(), title.c_str(), MB_YESNO) != IDYES) {
    return;
  }
  // It may have been started in the folder it deletes, and a process's current folder cannot
  // be removed. Paths are absolute by then (the guard refuses others), so nothing else moves.
  wchar_t system_folder[MAX_PATH + 1] = {};
  const UINT length = GetSystemDirectoryW(system_folder, MAX_PATH);
  if (length > 0 && length < MAX_PATH) SetCurrentDirectoryW(system_folder);
  // Without a worker the window could never end, so the program ends with nothing deleted.
  if (!window.StartDeletion(target, entry.install_folder, entry.system)) return;
  RunMessageLoop();
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show_command) {
  try {
    RunUninstaller(instance, show_command);
  } catch (...) {
    // Ends quietly like every other path; the registry and files stay as they are.
  }
  return 0;
}
