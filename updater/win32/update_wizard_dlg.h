// CZVUpdateWizardDlg: the update wizard's only window, a small borderless top-most picture
// with a busy animation and a cancel button, shown while a worker thread brings the run
// wizard up to date (wizard_update.h). The player can drag it anywhere; Escape and Enter do
// nothing; the cancel button ends it at once.
//
// Threads: the dialog lives on the main thread; the worker reaches it only through its
// CZVWorkerLink.
#pragma once

#include <windows.h>

#include <memory>

#include "modal_dialog.h"
#include "my_bitmap.h"
#include "my_button.h"
#include "trans_region.h"
#include "update_result.h"
#include "scoped_handle.h"

class CZVWorkerLink;

class CZVUpdateWizardDlg : public CZVModalDialog {
 public:
  // Posted to the dialog: start the worker (once), and the worker has finished.
  static constexpr UINT kStartMessage = WM_USER + 2100;
  static constexpr UINT kDoneMessage = WM_USER + 2101;

  CZVUpdateWizardDlg();
  ~CZVUpdateWizardDlg() override;

  // Runs the dialog: 0 when the run wizard is present and current; otherwise the stored code
  // (3008 after cancel, the worker's code after its failure, 9000 when nothing stored one).
  UpdateResult DoModal();

  // The worker thread, once started; it may still run after a cancel.
  CScopedKernelHandle TakeWorker() { return std::move(worker_); }

 protected:
  bool OnInitDialog() override;
  bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
  void OnCommand(UINT id, UINT code) override;
  void OnDestroy() override;
  bool PreTranslateMessage(MSG* message) override;

 private:
  void Paint(HDC target);
  void StartWorker();

  CMyButton cancel_button_;
  CHTransRegion shape_;
  CMyBitmap background_;
  CMyBitmap frames_[5];
  int current_frame_ = 0;
  UpdateResult result_code_ = UR_UNKNOWNERROR;
  bool worker_started_ = false;
  std::shared_ptr<CZVWorkerLink> link_;
  CScopedKernelHandle worker_;
};
