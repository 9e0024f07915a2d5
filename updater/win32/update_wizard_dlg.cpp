/*
 * Runs the update dialog. OnInitDialog shapes the window from the background bitmap, starts the
 * animation timer, creates the shared worker link and posts the start message to itself. That
 * message starts the worker thread once, and the worker's done message ends the dialog with its
 * code. The cancel button ends the dialog at once with the stop code. OnDestroy and the destructor
 * detach the link, so a worker that is still running posts nowhere.
 */
#include "update_wizard_dlg.h"

#include "dialog_ctrl_reposition.h"
#include "messages.h"
#include "thread_start.h"
#include "updater_resources.h"
#include "wizard_update.h"
#include "worker_link.h"

namespace {

const UINT_PTR kAnimationTimer = 101;
const UINT kAnimationPeriodMs = 200;
const COLORREF kKeyColour = RGB(0xFF, 0x00, 0xFF);
const POINT kFramePosition = {110, 49};
const POINT kCancelButtonPosition = {112, 74};
const int kCancelStripImages = 4;

HINSTANCE Module() { return GetModuleHandleA(nullptr); }

// The worker's whole job: compare, update when needed, report. It reports even when a step
// throws, or the dialog would go on waiting for a result that never comes.
void RunWorker(const std::shared_ptr<CZVWorkerLink>& link) {
  link->Finish(RunReportingExceptions([] {
    bool needs_update = false;
    UpdateResult code = CheckWizard(&needs_update);
    // The update runs only when the check succeeded and asked for it; a failed check is reported
    // with its own code.
    if (code == UR_SUCCESS && needs_update) code = UpdateWizardFile();
    return code;
  }));
}

}  // namespace

CZVUpdateWizardDlg::CZVUpdateWizardDlg() = default;

// Detaches here too, so the link never keeps a window handle past the dialog's life.
CZVUpdateWizardDlg::~CZVUpdateWizardDlg() {
  if (link_) link_->Detach();
}

UpdateResult CZVUpdateWizardDlg::DoModal() {
  return static_cast<UpdateResult>(CZVModalDialog::DoModal(Module(), IDD_UPDATE_WIZARD, nullptr, UR_UNKNOWNERROR));
}

bool CZVUpdateWizardDlg::OnInitDialog() {
  HWND window = hwnd();
  cancel_button_.SubclassDlgItem(IDCANCEL, window);
  SetWindowTextA(window, LoadResourceText(IDS_DIALOG_CAPTION).c_str());
  HICON icon = LoadIconA(Module(), MAKEINTRESOURCEA(IDI_UPDATE_WIZARD));
  SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  CDialogCtrlReposition().Reposition(window, true);

  background_.Load(Module(), IDB_BACKGROUND);
  for (int i = 0; i < IDB_BUSY_COUNT; ++i) frames_[i].Load(Module(), IDB_BUSY_FIRST + i);
  cancel_button_.SetStripAt(kCancelButtonPosition.x, kCancelButtonPosition.y, IDB_CANCEL_STRIP, kCancelStripImages,
                            nullptr);

  const int width = background_.Width();
  const int height = background_.Height();
  // Top-most at the bitmap's size first, so the region cut from the key-coloured pixels fits the
  // window exactly.
  SetWindowPos(window, HWND_TOPMOST, 0, 0, width, height, SWP_NOOWNERZORDER);
  shape_.SetRegionFromBitmap(background_.handle(), window, kKeyColour, background_);
  SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
  // Centred on the primary screen: a 1920-pixel screen and a 400-pixel picture give left = 760.
  const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(window, SW_SHOW);

  SetTimer(window, kAnimationTimer, kAnimationPeriodMs, nullptr);
  result_code_ = UR_UNKNOWNERROR;
  // The link must exist before the start message is handled, because StartWorker copies it.
  link_ = std::make_shared<CZVWorkerLink>(window, kDoneMessage);
  // Posting the message, instead of starting the worker here, starts it from the message loop
  // after the window is shown.
  PostMessageA(window, kStartMessage, 0, 0);
  return true;
}

void CZVUpdateWizardDlg::Paint(HDC target) {
  RECT client;
  GetClientRect(hwnd(), &client);
  if (background_.IsLoaded()) {
    CScopedMemoryDc memory(CreateCompatibleDC(target));
    if (memory.IsValid()) {
      CScopedSelectObject select(memory.Get(), background_.handle());
      BitBlt(target, 0, 0, client.right, client.bottom, memory.Get(), 0, 0, SRCCOPY);
    }
  }
  // The current busy frame is drawn over the background on every paint, with the key colour left
  // transparent.
  frames_[current_frame_].DrawTransparent(target, kFramePosition.x, kFramePosition.y, 0, 0, 0, 0, kKeyColour);
}

bool CZVUpdateWizardDlg::OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC target = BeginPaint(hwnd(), &paint);
      Paint(target);
      EndPaint(hwnd(), &paint);
      *result = 0;
      return true;
    }
    case WM_ERASEBKGND:
      // Returning 1 tells the system the background is erased, so the default fill does not cover
      // the picture.
      Paint(reinterpret_cast<HDC>(wparam));
      *result = 1;
      return true;
    case WM_TIMER:
      if (wparam != kAnimationTimer) return false;
      // The frames cycle every 200 ms; with 5 frames, frame 4 wraps to 0, one full turn per
      // second.
      current_frame_ = (current_frame_ + 1) % IDB_BUSY_COUNT;
      InvalidateRect(hwnd(), nullptr, FALSE);
      *result = 0;
      return true;
    case WM_LBUTTONDOWN:
      // The whole picture is the caption: the player drags it anywhere.
      SendMessageA(hwnd(), WM_NCLBUTTONDOWN, HTCAPTION, lparam);
      *result = 0;
      return true;
    case kStartMessage:
      StartWorker();
      *result = 0;
      return true;
    case kDoneMessage:
      // Success ends accepted (0); a failure ends with the code the worker stored.
      if (wparam != 0) {
        EndDialog(UR_SUCCESS);
      } else {
        // The worker stored its code before posting, so it is read back here under the link's
        // lock.
        result_code_ = link_->result();
        EndDialog(result_code_);
      }
      *result = 0;
      return true;
    default:
      return false;
  }
}

void CZVUpdateWizardDlg::OnCommand(UINT id, UINT code) {
  if (id != IDCANCEL) return;
  // A worker that is still running is not stopped; its later Finish posts nothing once the link is
  // detached.
  result_code_ = UR_WIZARDTHREAD_USER_STOP;
  EndDialog(result_code_);
}

void CZVUpdateWizardDlg::OnDestroy() {
  KillTimer(hwnd(), kAnimationTimer);
  if (link_) link_->Detach();
}

bool CZVUpdateWizardDlg::PreTranslateMessage(MSG* message) {
  // Swallowing these key-downs keeps Escape and Enter from closing the dialog.
  return message->message == WM_KEYDOWN && (message->wParam == VK_ESCAPE || message->wParam == VK_RETURN);
}

void CZVUpdateWizardDlg::StartWorker() {
  // A second start message must not start a second worker.
  if (worker_started_) return;
  worker_started_ = true;
  std::shared_ptr<CZVWorkerLink> link = link_;
  // The lambda holds its own shared pointer, so the link outlives the dialog while the worker
  // runs.
  worker_ = ZVStartThread([link] { RunWorker(link); });
  // With no thread, the failure goes through the same done message and ends the dialog.
  if (!worker_.IsValid()) link_->Finish(UR_WIZARDTHREAD_CANT_CREATETHREAD);
}
