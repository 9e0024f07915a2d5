// The modal dialog's loop and dialog procedure.
#include "modal_dialog.h"

#include <exception>

#include "trace.h"

// window_ is cleared on WM_NCDESTROY, so this destroys only a window that is still alive.
CZVModalDialog::~CZVModalDialog() {
  if (window_ != nullptr) DestroyWindow(window_);
}

int CZVModalDialog::DoModal(HINSTANCE module, UINT template_id, HWND owner, int fallback) {
  // A second DoModal while one runs, or while a window exists, creates nothing and returns
  // `fallback`.
  if (running_ || window_ != nullptr) return fallback;
  result_ = fallback;
  ended_ = false;
  // WM_INITDIALOG arrives before CreateDialogParamA returns, with `this` as its parameter, so
  // window_ is set and OnInitDialog may already have called EndDialog.
  const HWND window = CreateDialogParamA(module, MAKEINTRESOURCEA(template_id), owner, &StaticDialogProc,
                                         reinterpret_cast<LPARAM>(this));
  if (window == nullptr) {
    ZVTrace("[dialog not created][%u][0x%lx]", template_id, GetLastError());
    return fallback;
  }
  // A dialog that ended during its initialisation never shows up.
  bool quit = false;
  WPARAM quit_code = 0;
  // The owner's state is read before it is disabled, so an owner that was already disabled stays
  // disabled afterwards.
  const bool owner_was_enabled = owner != nullptr && IsWindowEnabled(owner);
  if (!ended_) {
    if (owner_was_enabled) EnableWindow(owner, FALSE);
    // Shown like a modal dialog box, whether or not its template or handler showed it.
    if (window_ != nullptr && !IsWindowVisible(window_)) ShowWindow(window_, SW_SHOWNORMAL);
    running_ = true;
    quit = RunLoop(&quit_code);
    running_ = false;
  }
  // The owner comes back before the dialog goes, so that it gets the activation back.
  if (owner_was_enabled) EnableWindow(owner, TRUE);
  // window_ is already null when the window was destroyed during the loop.
  if (window_ != nullptr) DestroyWindow(window_);
  // The quit message is posted again only after the dialog is gone, so the caller's loop takes it.
  if (quit) PostQuitMessage(static_cast<int>(quit_code));
  return result_;
}

void CZVModalDialog::EndDialog(int result) {
  result_ = result;
  ended_ = true;
  // Wakes the loop should it be waiting, e.g. when a nested loop handled the message.
  if (window_ != nullptr) PostMessageA(window_, WM_NULL, 0, 0);
}

bool CZVModalDialog::RunLoop(WPARAM* quit_code) {
  // The loop also ends when the window is destroyed, because WM_NCDESTROY clears window_.
  while (!ended_ && window_ != nullptr) {
    MSG message;
    // A null window takes messages for every window of the thread, so the owner and other windows
    // keep getting theirs.
    const BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got == 0) {
      *quit_code = message.wParam;
      return true;
    }
    // On an error the loop ends with no quit message, and DoModal returns result_ as it stands.
    if (got == -1) {
      ZVTrace("[dialog loop: GetMessage failed][0x%lx]", GetLastError());
      return false;
    }
    bool swallowed = false;
    // An exception from the filter is logged and the message is treated as not swallowed.
    try {
      swallowed = PreTranslateMessage(&message);
    } catch (const std::exception& error) {
      ZVTrace("[dialog message filter stopped by an exception][%s]", error.what());
    } catch (...) {
      ZVTrace("[dialog message filter stopped by an exception]");
    }
    if (swallowed) continue;
    // Messages the dialog manager handled for keyboard navigation are not dispatched again.
    if (window_ != nullptr && IsDialogMessageA(window_, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return false;
}

void CZVModalDialog::OnCommand(UINT id, UINT code) {
  if (id == IDOK || id == IDCANCEL) EndDialog(static_cast<int>(id));
}

INT_PTR CALLBACK CZVModalDialog::StaticDialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<CZVModalDialog*>(lparam);
    self->window_ = window;
    // DWLP_USER holds the object; messages that arrive before WM_INITDIALOG find 0 there and get
    // FALSE.
    SetWindowLongPtrA(window, DWLP_USER, lparam);
  }
  auto* self = reinterpret_cast<CZVModalDialog*>(GetWindowLongPtrA(window, DWLP_USER));
  if (self == nullptr) return FALSE;
  INT_PTR handled = FALSE;
  try {
    handled = self->DialogProc(message, wparam, lparam);
  } catch (const std::exception& error) {
    ZVTrace("[dialog procedure stopped by an exception][0x%x][%s]", message, error.what());
  } catch (...) {
    ZVTrace("[dialog procedure stopped by an exception][0x%x]", message);
  }
  // WM_NCDESTROY is the window's last message; the pointer is dropped after DialogProc has run,
  // and window_ going null ends RunLoop.
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrA(window, DWLP_USER, 0);
    self->window_ = nullptr;
  }
  return handled;
}

namespace {

// Messages whose result is the dialog procedure's return value rather than DWLP_MSGRESULT.
bool ReturnsResultDirectly(UINT message) {
  // For these messages the dialog procedure's return value itself is the message's result.
  switch (message) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
      return true;
    default:
      return false;
  }
}

}  // namespace

INT_PTR CZVModalDialog::DialogProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog() ? TRUE : FALSE;
    case WM_COMMAND:
      OnCommand(LOWORD(wparam), HIWORD(wparam));
      return TRUE;
    case WM_DESTROY:
      OnDestroy();
      // FALSE lets the dialog manager's default handling go on.
      return FALSE;
    default:
      break;
  }
  LRESULT result = 0;
  // FALSE hands unhandled messages to the dialog manager's default handling.
  if (!OnMessage(message, wparam, lparam, &result)) return FALSE;
  if (ReturnsResultDirectly(message)) return static_cast<INT_PTR>(result);
  // Any other handled message passes its result through DWLP_MSGRESULT, with TRUE meaning handled.
  SetWindowLongPtrA(window_, DWLP_MSGRESULT, result);
  return TRUE;
}
