// The uninstaller's window: the main window of class "ZarvoUninstaller" with the status
// dialog (resource 101) as its frameless child, sized to fit the dialog. It shows the item,
// the install folder, the file being deleted and a progress bar.
//
// Threading: created and run on the main thread. The deletion worker calls the progress
// operations; they are window calls that the main thread serves. The worker ends with the
// completion message (kCompletionMessage, the first user message plus 10), which it sends and
// so waits for. The message then says either that the game was removed, or which folder
// was left in place and why.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "folder_tree_deleter.h"
#include "path_rules.h"
#include "scoped_handle.h"
#include "uninstall_command.h"

class CDeletionWorker;
class CSystemFolders;

extern const char kWindowClassName[];  // "ZarvoUninstaller"
constexpr UINT kCompletionMessage = WM_USER + 10;  // 1034

class CStatusWindow : public IDeletionProgress {
 public:
  explicit CStatusWindow(HINSTANCE instance);
  ~CStatusWindow() override;
  CStatusWindow(const CStatusWindow&) = delete;
  CStatusWindow& operator=(const CStatusWindow&) = delete;

  // Registers the class, creates the main window and the dialog, fits and shows them.
  bool Create(int show_command);
  // Destroys the window; stops the worker first (see OnDestroy).
  void Destroy();
  HWND handle() const { return window_; }

  // Starts the deletion worker for the game's install folder ("DestDir" text), with the
  // system's folders when they are already learnt. The window owns the worker and stops it
  // when it is destroyed.
  bool StartDeletion(const UninstallTarget& target, const std::wstring& install_folder,
                     std::shared_ptr<const CSystemFolders> system);

  void SetTitle(const std::string& title);
  void SetItemLabel(const std::string& text);
  void SetFolderLabel(const std::wstring& text);

  // IDeletionProgress.
  void SetRange(uint32_t upper) override;
  void SetPosition(uint32_t position) override;
  void ShowFileName(const std::wstring& name) override;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
  void FitToDialog(int show_command);
  void FitBanner(HWND dialog);
  void OnCompletion();
  // Says which folder was left in place and why.
  void ShowFolderLeft(PathVerdict reason, const std::wstring& folder);
  // Says that the deletion went through but left entries it could not delete, and where.
  void ShowEntriesLeft(const std::wstring& folder);
  void OnDestroy();

  HINSTANCE instance_;
  HWND window_ = nullptr;
  HWND dialog_ = nullptr;
  CScopedBitmap banner_;
  std::unique_ptr<CDeletionWorker> worker_;
  bool destroying_ = false;
};
