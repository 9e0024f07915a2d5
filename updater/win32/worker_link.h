// CZVWorkerLink: what the update dialog and its worker thread share. The worker stores its
// result and tells the dialog with a posted message; once the dialog's window is gone (the
// player cancelled while the worker still ran) the worker's message goes nowhere, so the
// worker never touches a window or object that no longer exists. Both sides hold the link
// through a shared pointer, so it lives as long as either needs it.
#pragma once

#include <windows.h>

#include <mutex>

#include "update_result.h"

class CZVWorkerLink {
 public:
  CZVWorkerLink(HWND dialog, UINT done_message) : dialog_(dialog), done_message_(done_message) {}
  CZVWorkerLink(const CZVWorkerLink&) = delete;
  CZVWorkerLink& operator=(const CZVWorkerLink&) = delete;

  // Worker: stores the result, then posts the done message (first parameter 1 for success,
  // 0 for a failure) while the dialog still exists.
  void Finish(UpdateResult result) {
    std::lock_guard<std::mutex> lock(mutex_);
    result_ = result;
    if (dialog_ != nullptr) PostMessageA(dialog_, done_message_, result == UR_SUCCESS ? 1 : 0, 0);
  }

  // Dialog: its window is going; nothing may be posted to it from now on.
  void Detach() {
    std::lock_guard<std::mutex> lock(mutex_);
    dialog_ = nullptr;
  }

  UpdateResult result() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return result_;
  }

 private:
  mutable std::mutex mutex_;
  HWND dialog_;
  const UINT done_message_;
  UpdateResult result_ = UR_UNKNOWNERROR;
};
