// The deletion worker: one thread that deletes the install folder tree (when the install
// path guard allows it), removes the game's registry entries, and reports completion to the
// window, whose answer it waits for.
//
// Threading: Start, Stop and left_reason are called on the window thread. Both threads
// touch the cancel flag and the reason, which the worker stores before it sends the
// completion message.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>

#include "path_rules.h"
#include "scoped_handle.h"
#include "uninstall_command.h"

class CSystemFolders;
class IDeletionProgress;

class CDeletionWorker {
 public:
  // install_folder: the "DestDir" text. system: the system's folders when already learnt
  // (else the worker learns them). progress (the status window) must outlive the worker;
  // notify_window receives the completion message.
  CDeletionWorker(const UninstallTarget& target, const std::wstring& install_folder,
                  std::shared_ptr<const CSystemFolders> system, IDeletionProgress* progress, HWND notify_window);
  ~CDeletionWorker();
  CDeletionWorker(const CDeletionWorker&) = delete;
  CDeletionWorker& operator=(const CDeletionWorker&) = delete;

  bool Start();
  // Sets the cancel flag and gives the thread up to 1000 ms to end, serving the window
  // calls it makes meanwhile; a thread still running after that is terminated.
  void Stop();

  // Why the install folder was left in place; kAllowed when it was deleted (or was not
  // there). Meaningful once the completion message has arrived.
  PathVerdict left_reason() const { return left_reason_.load(); }
  // Whether entries it could not delete (files in use, say) keep the install folder.
  // Meaningful once the completion message has arrived.
  bool entries_left() const { return entries_left_.load(); }
  const std::wstring& install_folder() const { return install_folder_; }

 private:
  static DWORD WINAPI ThreadMain(void* parameter);
  void Run();

  UninstallTarget target_;
  std::wstring install_folder_;
  std::shared_ptr<const CSystemFolders> system_;
  IDeletionProgress* progress_;
  HWND notify_window_;
  std::atomic<bool> cancel_{false};
  std::atomic<PathVerdict> left_reason_{PathVerdict::kAllowed};
  std::atomic<bool> entries_left_{false};
  CScopedKernelHandle thread_;
};
