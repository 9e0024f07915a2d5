// The uninstaller's main window and status dialog.
#include "status_window.h"

#include <commctrl.h>

#include <utility>

#include "deletion_worker.h"
#include "resource_text.h"
#include "uninstall_texts.h"
#include "uninstaller_resources.h"

const char kWindowClassName[] = "ZarvoUninstaller";

namespace {

// Picks the string id naming why the folder was kept: kTooShort shares the volume-root text, and
// kAllowed, kUnproven, kNotAShortcut and any unlisted value fall through to the unproven text.
UINT ReasonTextId(PathVerdict reason) {
  switch (reason) {
    case PathVerdict::kNotAbsolute: return IDS_REASON_NOT_ABSOLUTE;
    case PathVerdict::kTooShort:
    case PathVerdict::kVolumeRoot: return IDS_REASON_VOLUME_ROOT;
    case PathVerdict::kInvalidCharacter: return IDS_REASON_INVALID_CHARACTER;
    case PathVerdict::kStreamName: return IDS_REASON_STREAM_NAME;
    case PathVerdict::kTrailingDotOrBlank: return IDS_REASON_TRAILING_DOT_OR_BLANK;
    case PathVerdict::kLocalShare: return IDS_REASON_LOCAL_SHARE;
    case PathVerdict::kInsideWindows: return IDS_REASON_INSIDE_WINDOWS;
    case PathVerdict::kProtectedFolder: return IDS_REASON_PROTECTED_FOLDER;
    case PathVerdict::kChanged: return IDS_REASON_CHANGED;
    case PathVerdict::kAllowed:
    case PathVerdict::kUnproven:
    case PathVerdict::kNotAShortcut: break;
  }
  return IDS_REASON_UNPROVEN;
}

}  // namespace

CStatusWindow::CStatusWindow(HINSTANCE instance) : instance_(instance) {}

CStatusWindow::~CStatusWindow() { Destroy(); }

bool CStatusWindow::StartDeletion(const UninstallTarget& target, const std::wstring& install_folder,
                                  std::shared_ptr<const CSystemFolders> system) {
  // The window is both the progress sink and the completion target; window_ is only set once
  // Create has made the window, so this call must follow Create for the worker to get a window to
  // report to.
  worker_.reset(new CDeletionWorker(target, install_folder, std::move(system), this, window_));
  return worker_->Start();
}

bool CStatusWindow::Create(int show_command) {
  WNDCLASSEXA window_class = {};
  window_class.cbSize = sizeof(window_class);
  window_class.style = CS_HREDRAW | CS_VREDRAW;
  window_class.lpfnWndProc = WindowProc;
  window_class.hInstance = instance_;
  window_class.hIcon = LoadIconA(instance_, MAKEINTRESOURCEA(IDI_UNINSTALLER));
  window_class.hIconSm = static_cast<HICON>(LoadImageA(instance_, MAKEINTRESOURCEA(IDI_UNINSTALLER), IMAGE_ICON,
                                                       GetSystemMetrics(SM_CXSMICON),
                                                       GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  window_class.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  window_class.lpszClassName = kWindowClassName;
  RegisterClassExA(&window_class);  // a failure shows in the window creation

  // Passing this lets WindowProc bind the object at WM_NCCREATE, before this call returns; the 300
  // by 300 size holds only until FitToDialog resizes the window.
  window_ = CreateWindowExA(0, kWindowClassName, kFirstWindowTitle, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 300,
                            300, nullptr, nullptr, instance_, this);
  if (window_ == nullptr) return false;
  // DialogProc receives this through lparam at WM_INITDIALOG to size the banner; returning false
  // below leaves window_ for Destroy to take down.
  dialog_ = CreateDialogParamA(instance_, MAKEINTRESOURCEA(IDD_STATUS), window_, DialogProc,
                               reinterpret_cast<LPARAM>(this));
  if (dialog_ == nullptr) return false;
  FitToDialog(show_command);
  return true;
}

void CStatusWindow::Destroy() {
  if (window_ != nullptr) DestroyWindow(window_);
}

// Sizes the main window to the dialog plus one border and the caption, centred on the screen: for
// a 1024 by 768 screen, a 400 by 300 dialog, border 1 and caption 19, x = (1024 + 1 - 400) / 2 =
// 312 and y = (768 + 1 + 19 - 300) / 2 = 244.
void CStatusWindow::FitToDialog(int show_command) {
  RECT client;
  GetClientRect(dialog_, &client);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  MoveWindow(dialog_, -1, 0, width, height, TRUE);

  const int border_x = GetSystemMetrics(SM_CXBORDER);
  const int border_y = GetSystemMetrics(SM_CYBORDER);
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  const int x = (GetSystemMetrics(SM_CXSCREEN) + border_x - width) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) + border_y + caption - height) / 2;
  SetWindowPos(window_, HWND_TOP, x, y, border_x + width, border_y + caption + height, 0);
  ShowWindow(window_, show_command);
  UpdateWindow(window_);
  ShowWindow(dialog_, SW_SHOW);
}

void CStatusWindow::FitBanner(HWND dialog) {
  // The banner spans the dialog's top, whatever the dialog font makes of its units.
  RECT area = {-1, 0, 265, 40};
  MapDialogRect(dialog, &area);
  // Reset frees any banner loaded before; banner_ keeps owning the new bitmap, so it lives as long
  // as this object, and a failed load leaves the template's bitmap in the control.
  banner_.Reset(static_cast<HBITMAP>(LoadImageA(instance_, MAKEINTRESOURCEA(IDB_BANNER), IMAGE_BITMAP,
                                                area.right - area.left, area.bottom - area.top, LR_DEFAULTCOLOR)));
  if (!banner_.IsValid()) return;
  const HGDIOBJ previous = reinterpret_cast<HGDIOBJ>(SendDlgItemMessageA(
      dialog, IDC_BANNER, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(banner_.Get())));
  // The bitmap the control loaded from the template is no longer used.
  if (previous != nullptr && previous != banner_.Get()) DeleteObject(previous);
}

void CStatusWindow::SetTitle(const std::string& title) { SetWindowTextA(window_, title.c_str()); }

void CStatusWindow::SetItemLabel(const std::string& text) { SetDlgItemTextA(dialog_, IDC_ITEM_LABEL, text.c_str()); }

void CStatusWindow::SetFolderLabel(const std::wstring& text) {
  SetDlgItemTextW(dialog_, IDC_FOLDER_LABEL, text.c_str());
}

void CStatusWindow::SetRange(uint32_t upper) {
  // The 32-bit range: trees of more than 65535 entries are counted right.
  SendDlgItemMessageW(dialog_, IDC_PROGRESS, PBM_SETRANGE32, 0, static_cast<LPARAM>(upper));
}

// Called on the worker thread: the message goes to the thread that owns the dialog, so the worker
// waits until that thread's message loop serves it.
void CStatusWindow::SetPosition(uint32_t position) {
  SendDlgItemMessageW(dialog_, IDC_PROGRESS, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

void CStatusWindow::ShowFileName(const std::wstring& name) { SetDlgItemTextW(dialog_, IDC_FILE_LABEL, name.c_str()); }

// Messages that come before WM_NCCREATE find no pointer and go to DefWindowProcA; WM_NCCREATE
// itself also ends there after binding, which lets creation go on.
LRESULT CALLBACK CStatusWindow::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lparam);
    static_cast<CStatusWindow*>(create->lpCreateParams)->window_ = window;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<CStatusWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcA(window, message, wparam, lparam);
  return self->HandleMessage(message, wparam, lparam);
}

LRESULT CStatusWindow::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    // Returning 0 ends the worker's wait; once destruction has begun, the result is dropped, so no
    // message box opens while Stop is waiting.
    case kCompletionMessage:
      if (!destroying_) OnCompletion();
      return 0;
    case WM_CLOSE:
      return 0;  // the user cannot close the window while the program runs
    case WM_DESTROY:
      OnDestroy();
      return 0;
    // The last message: clearing the pointer sends any later message to DefWindowProcA, and the
    // null window_ keeps Destroy in the destructor from destroying it a second time.
    case WM_NCDESTROY:
      SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
      window_ = nullptr;
      dialog_ = nullptr;
      return 0;
    case WM_PAINT:
      ValidateRect(window_, nullptr);  // the dialog covers the window
      return 0;
    default:
      return DefWindowProcA(window_, message, wparam, lparam);
  }
}

// A folder kept by the guard is reported before entries left behind, and only when neither holds
// does the removed text show; the worker stays waiting until the box is closed, and each path then
// ends the message loop.
void CStatusWindow::OnCompletion() {
  // With no worker there is nothing to report as left, so the plain completion text shows.
  if (worker_ && worker_->left_reason() != PathVerdict::kAllowed) {
    ShowFolderLeft(worker_->left_reason(), worker_->install_folder());
    PostQuitMessage(0);
    return;
  }
  if (worker_ && worker_->entries_left()) {
    ShowEntriesLeft(worker_->install_folder());
    PostQuitMessage(0);
    return;
  }
  const std::string text = LoadResourceText(instance_, IDS_REMOVE_COMPLETE);
  const std::string caption = LoadResourceText(instance_, IDS_REMOVE_COMPLETE_CAPTION);
  MessageBoxA(window_, text.c_str(), caption.c_str(), MB_OK);
  PostQuitMessage(0);
}

void CStatusWindow::ShowFolderLeft(PathVerdict reason, const std::wstring& folder) {
  // The install folder and the reason text fill the two arguments of the folder-left text.
  const std::wstring text = FormatTwoArguments(LoadResourceTextW(instance_, IDS_FOLDER_LEFT), folder,
                                               LoadResourceTextW(instance_, ReasonTextId(reason)));
  const std::wstring caption = LoadResourceTextW(instance_, IDS_FOLDER_LEFT_CAPTION);
  MessageBoxW(window_, text.c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
}

void CStatusWindow::ShowEntriesLeft(const std::wstring& folder) {
  // This text has only the folder to name, so the second argument is empty.
  const std::wstring text = FormatTwoArguments(LoadResourceTextW(instance_, IDS_ENTRIES_LEFT), folder, L"");
  const std::wstring caption = LoadResourceTextW(instance_, IDS_ENTRIES_LEFT_CAPTION);
  MessageBoxW(window_, text.c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
}

void CStatusWindow::OnDestroy() {
  // Set before Stop, since Stop serves window calls while it waits and a completion message may
  // come in then.
  destroying_ = true;
  if (worker_) worker_->Stop();
  PostQuitMessage(0);
}

// Only WM_INITDIALOG is handled, and the object pointer is not kept; returning TRUE lets the
// dialog manager set the focus, and the file label shows the searching text until the worker first
// calls ShowFileName.
INT_PTR CALLBACK CStatusWindow::DialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<CStatusWindow*>(lparam);
    self->FitBanner(dialog);
    SetDlgItemTextA(dialog, IDC_FILE_LABEL, LoadResourceText(self->instance_, IDS_SEARCHING_ITEMS).c_str());
    return TRUE;
  }
  return FALSE;
}
