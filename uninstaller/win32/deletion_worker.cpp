// The deletion worker thread.
#include "deletion_worker.h"

#include <cstring>
#include <string>
#include <utility>

#include "folder_tree_deleter.h"
#include "install_path_guard.h"
#include "paced_progress.h"
#include "protected_folders.h"
#include "protected_set.h"
#include "status_window.h"
#include "uninstall_registry.h"
#include "win32_file_system.h"

namespace {

constexpr DWORD kStopTimeoutMs = 1000;

// The system's millisecond tick: read from memory the system updates, without a system call.
class CTickClock : public IMillisecondClock {
 public:
  uint32_t NowMs() override { return GetTickCount(); }
};

// Why a folder the guard allowed was left after all.
PathVerdict LeftReason(DeletionOutcome outcome) {
  switch (outcome) {
    case DeletionOutcome::kChanged: return PathVerdict::kChanged;
    case DeletionOutcome::kProtectedInside: return PathVerdict::kProtectedFolder;
    case DeletionOutcome::kCompleted:
    case DeletionOutcome::kEntriesLeft:
    case DeletionOutcome::kCancelled: break;
  }
  return PathVerdict::kAllowed;
}

}  // namespace

CDeletionWorker::CDeletionWorker(const UninstallTarget& target, const std::wstring& install_folder,
                                 std::shared_ptr<const CSystemFolders> system, IDeletionProgress* progress,
                                 HWND notify_window)
    : target_(target),
      install_folder_(install_folder),
      system_(std::move(system)),
      progress_(progress),
      notify_window_(notify_window) {}

CDeletionWorker::~CDeletionWorker() { Stop(); }

bool CDeletionWorker::Start() {
  DWORD thread_id = 0;
  thread_.Reset(CreateThread(nullptr, 0, ThreadMain, this, 0, &thread_id));
  return thread_.IsValid();
}

void CDeletionWorker::Stop() {
  if (!thread_.IsValid()) return;
  cancel_.store(true);
  const DWORD start = GetTickCount();
  for (;;) {
    const DWORD elapsed = GetTickCount() - start;
    const DWORD remaining = elapsed < kStopTimeoutMs ? kStopTimeoutMs - elapsed : 0;
    const HANDLE thread = thread_.Get();
    const DWORD wait = MsgWaitForMultipleObjects(1, &thread, FALSE, remaining, QS_SENDMESSAGE);
    if (wait == WAIT_OBJECT_0) break;
    if (wait == WAIT_OBJECT_0 + 1 && remaining > 0) {
      // Serves the worker's window calls, so that it reaches the cancel flag.
      MSG message;
      PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
      continue;
    }
    TerminateThread(thread, 0);
    break;
  }
  thread_.Close();
}

DWORD WINAPI CDeletionWorker::ThreadMain(void* parameter) {
  try {
    static_cast<CDeletionWorker*>(parameter)->Run();
  } catch (...) {
    // Nothing crosses the thread's edge; the window stays until it is closed from outside.
  }
  return 0;
}

void CDeletionWorker::Run() {
  if (!system_) system_.reset(new CSystemFolders());
  CWin32FileSystem file_system;
  const CInstallPathGuard guard(&system_->protected_set(), &file_system, &system_->facts());
  CheckedTarget checked;
  PathVerdict verdict = guard.Check(install_folder_, TargetKind::kInstallFolder, &checked);
  if (verdict == PathVerdict::kAllowed) {
    CTickClock clock;
    CPacedProgress paced(progress_, &clock);
    CFolderTreeDeleter deleter(&file_system, &system_->facts(), &system_->protected_set(), &paced, &cancel_);
    const DeletionOutcome outcome = deleter.DeleteTree(checked);
    entries_left_.store(outcome == DeletionOutcome::kEntriesLeft);
    verdict = LeftReason(outcome);
    paced.Flush();  // the window ends on the final state, whatever the pace held back
  }
  if (verdict != PathVerdict::kAllowed) {
    const char* reason = PathVerdictName(verdict);
    const std::wstring trace = L"ZVUninst18: install folder left in place, " +
                               std::wstring(reason, reason + std::strlen(reason)) + L": " + install_folder_ + L"\n";
    OutputDebugStringW(trace.c_str());
  }
  left_reason_.store(verdict);
  DeleteEntryKeys(target_);
  SendMessageA(notify_window_, kCompletionMessage, 1, 0);
}
