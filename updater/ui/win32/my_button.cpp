// The picture-strip button: strip set-up, drawing, and the window messages it turns into
// events of its state machine.
#include "my_button.h"

#include <mmsystem.h>
#include <windowsx.h>

#include <utility>

#include "win32/scoped_handle.h"

namespace {

// This is the module that created the control, falling back to the executable's own module.
HINSTANCE ModuleOf(HWND control) {
  if (control != nullptr) {
    const auto module = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(control, GWLP_HINSTANCE));
    if (module != nullptr) return module;
  }
  return GetModuleHandleA(nullptr);
}

// Messages on which a plain button paints itself at once; the picture goes back on top.
bool PlainButtonPaintsOn(UINT message) {
  switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_SETTEXT:
    case WM_SETFONT:
    case WM_UPDATEUISTATE:
    case WM_SYSCOLORCHANGE:
    case BM_SETSTATE:
    case BM_SETCHECK:
    case BM_SETSTYLE:
      return true;
    default:
      return false;
  }
}

// WM_GETDLGCODE may carry no message, so a null pointer is allowed here.
bool IsEnterOrSpace(const MSG* message) {
  if (message == nullptr) return false;
  if (message->message != WM_KEYDOWN && message->message != WM_CHAR) return false;
  // VK_RETURN and VK_SPACE equal the characters '\r' and ' ', so one comparison covers both
  // WM_KEYDOWN and WM_CHAR.
  return message->wParam == VK_RETURN || message->wParam == VK_SPACE;
}

}  // namespace

// Capture is released while the window is still subclassed, because Apply needs hwnd().
CMyButton::~CMyButton() {
  Apply(machine_.ReleaseCapture());
  UnsubclassWindow();
}

// When the resource is missing, the unloaded bitmap still replaces the strip and leaves no valid
// image.
bool CMyButton::SetStrip(HINSTANCE module, UINT bitmap_id, int image_count, const char* sound) {
  CMyBitmap strip;
  strip.Load(module, bitmap_id);
  return SetStrip(std::move(strip), image_count, sound);
}

bool CMyButton::SetStrip(UINT bitmap_id, int image_count, const char* sound) {
  return SetStrip(ModuleOf(hwnd()), bitmap_id, image_count, sound);
}

bool CMyButton::SetStrip(CMyBitmap strip, int image_count, const char* sound) {
  Apply(machine_.ReleaseCapture());
  strip_mode_ = true;
  // The layout is cleared before cutting, so an unloaded bitmap or a refused Cut leaves no valid
  // slot, and Draw then draws nothing.
  layout_.Clear();
  strip_ = std::move(strip);
  click_sound_ = sound != nullptr ? sound : "";
  if (strip_.IsLoaded()) layout_.Cut(strip_.Width(), strip_.Height(), image_count);
  // Without a window the strip is only stored; OnSubclassed sizes the window later.
  if (hwnd() == nullptr) return machine_.enabled();

  if (layout_.IsValid(0)) {
    const UiSize size = layout_.image_size();
    // The window takes one image's size; for example, a 30 x 48 strip cut into 4 gives 30 x 12.
    SetWindowPos(hwnd(), nullptr, 0, 0, size.width, size.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ReadStyle();
  machine_.SetEnabled(IsWindowEnabled(hwnd()) != FALSE);
  InvalidateRect(hwnd(), nullptr, FALSE);
  // The result is the enabled state, not whether the strip loaded.
  return machine_.enabled();
}

void CMyButton::SetStripAt(int x, int y, HINSTANCE module, UINT bitmap_id, int image_count, const char* sound) {
  SetStrip(module, bitmap_id, image_count, sound);
  position_ = POINT{x, y};
  if (hwnd() != nullptr) SetWindowPos(hwnd(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMyButton::SetStripAt(int x, int y, UINT bitmap_id, int image_count, const char* sound) {
  SetStripAt(x, y, ModuleOf(hwnd()), bitmap_id, image_count, sound);
}

void CMyButton::Enable(bool enable) {
  Apply(machine_.SetEnabled(enable));
  // A change of state also arrives as WM_ENABLE, which finds the machine already there.
  if (hwnd() != nullptr) EnableWindow(hwnd(), enable ? TRUE : FALSE);
}

int CMyButton::CurrentImage() const {
  ButtonLook look;
  look.check_style = check_style_;
  look.enabled = machine_.enabled();
  look.state = machine_.state();
  // The check state is asked of the window only for check-style buttons that have a window.
  look.checked = check_style_ && hwnd() != nullptr &&
                 SendMessageA(hwnd(), BM_GETCHECK, 0, 0) == BST_CHECKED;
  // The result is -1 when the layout has no usable image.
  return ChooseStripImage(layout_, look);
}

void CMyButton::OnSubclassed() {
  ReadStyle();
  machine_.SetEnabled(IsWindowEnabled(hwnd()) != FALSE);
  if (strip_mode_ && layout_.IsValid(0)) {
    const UiSize size = layout_.image_size();
    SetWindowPos(hwnd(), nullptr, 0, 0, size.width, size.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void CMyButton::ReadStyle() {
  const LONG type = GetWindowLongA(hwnd(), GWL_STYLE) & BS_TYPEMASK;
  check_style_ = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
                 type == BS_AUTORADIOBUTTON;
  // Only an auto checkbox toggles itself on a click.
  machine_.set_auto_check(type == BS_AUTOCHECKBOX);
}

// Actions run in a fixed order: capture, release, sound, toggle, command and then redraw.
void CMyButton::Apply(const ButtonActions& actions) {
  const HWND window = hwnd();
  if (window == nullptr) return;
  if (actions.take_capture) SetCapture(window);
  // Release happens only when this button holds the capture, so another window's capture is left
  // alone.
  if (actions.release_capture && GetCapture() == window) ReleaseCapture();
  if (actions.play_click_sound && !click_sound_.empty()) {
    // SND_ASYNC returns at once, and SND_NODEFAULT plays nothing when the file is missing.
    PlaySoundA(click_sound_.c_str(), nullptr, SND_ASYNC | SND_FILENAME | SND_NODEFAULT);
  }
  if (actions.toggle_check) {
    const bool checked = SendMessageA(window, BM_GETCHECK, 0, 0) == BST_CHECKED;
    SendMessageA(window, BM_SETCHECK, checked ? BST_UNCHECKED : BST_CHECKED, 0);
  }
  if (actions.post_command) {
    const int id = GetDlgCtrlID(window);
    // Posted rather than sent, so the parent handles the click after the current message has been
    // handled.
    PostMessageA(GetParent(window), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(window));
  }
  if (actions.redraw) InvalidateRect(window, nullptr, FALSE);
}

void CMyButton::Draw(HDC target) const {
  const int index = CurrentImage();
  if (target == nullptr || index < 0) return;
  const UiRect& source = layout_.image(index).source;
  CScopedMemoryDc memory(CreateCompatibleDC(target));
  if (!memory.IsValid()) return;
  CScopedSelectObject select(memory.Get(), strip_.handle());
  // Only the chosen image's rectangle is copied, to the client's top-left corner, with no
  // transparency.
  BitBlt(target, 0, 0, source.width(), source.height(), memory.Get(), source.left, source.top, SRCCOPY);
}

bool CMyButton::IsInside(LPARAM point) const {
  RECT client;
  if (!GetClientRect(hwnd(), &client)) return false;
  // The signed coordinates let a point left of or above the button, under capture, fall outside
  // the client area.
  const POINT where = {GET_X_LPARAM(point), GET_Y_LPARAM(point)};
  return PtInRect(&client, where) != FALSE;
}

LRESULT CMyButton::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT:
      if (!strip_mode_) break;
      {
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(hwnd(), &paint);
        Draw(dc);
        EndPaint(hwnd(), &paint);
      }
      return 0;
    case WM_ERASEBKGND:
      if (!strip_mode_) break;
      // The picture is drawn here and TRUE is returned, so the background is never erased under
      // it.
      Draw(reinterpret_cast<HDC>(wparam));
      return TRUE;
    case WM_PRINTCLIENT:
      if (!strip_mode_) break;
      Draw(reinterpret_cast<HDC>(wparam));
      return 0;

    // Mouse messages go to the machine in both modes and never reach the default procedure, so the
    // plain button's own click handling never runs.
    case WM_LBUTTONDOWN:
      Apply(machine_.LeftDown());
      return 0;
    case WM_MOUSEMOVE:
      Apply(machine_.MouseMove(IsInside(lparam)));
      return 0;
    case WM_LBUTTONUP:
      Apply(machine_.LeftUp(IsInside(lparam)));
      return 0;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_KEYDOWN:
      return 0;  // the button answers the left button only
    case WM_SETCURSOR:
      // Returning TRUE stops the default procedure from setting the cursor.
      return TRUE;
    case WM_GETDLGCODE: {
      // Claiming Enter and Space keeps the dialog manager from clicking the focused button
      // on the button's behalf; the key-down then arrives here and is dropped.
      LRESULT code = DefaultProc(message, wparam, lparam);
      if (IsEnterOrSpace(reinterpret_cast<const MSG*>(lparam))) code |= DLGC_WANTMESSAGE;
      return code;
    }

    case WM_ENABLE:
      // After the machine has been told, the message also falls through to the default procedure.
      Apply(machine_.SetEnabled(wparam != FALSE));
      break;
    case WM_SHOWWINDOW:
      if (!wparam) Apply(machine_.Hide());
      break;
    case WM_WINDOWPOSCHANGED:
      // Hiding through SetWindowPos is caught here as well.
      if (reinterpret_cast<const WINDOWPOS*>(lparam)->flags & SWP_HIDEWINDOW) Apply(machine_.Hide());
      break;
    case WM_CAPTURECHANGED:
      // lparam is the window that gains the capture; when that is this button itself, the machine
      // is not told.
      if (reinterpret_cast<HWND>(lparam) != hwnd()) Apply(machine_.CaptureLost());
      break;
    default:
      break;
  }
  const LRESULT result = DefaultProc(message, wparam, lparam);
  // After the default procedure has painted, the picture is drawn again; WM_ENABLE is included
  // because the enabled state changes which image is shown.
  if (strip_mode_ && (PlainButtonPaintsOn(message) || message == WM_ENABLE)) InvalidateRect(hwnd(), nullptr, FALSE);
  return result;
}
