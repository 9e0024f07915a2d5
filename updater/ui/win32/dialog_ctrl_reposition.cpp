// Dialog repositioning over the window calls.
#include "dialog_ctrl_reposition.h"

namespace {

UiRect FromRect(const RECT& rect) { return UiRect{rect.left, rect.top, rect.right, rect.bottom}; }

}  // namespace

void CDialogCtrlReposition::Reposition(HWND dialog, bool resize) {
  // The factors are reset first, so a null dialog leaves factors() at the default rather than at
  // the previous call's values.
  factors_ = ScaleFactors{};
  if (dialog == nullptr) return;
  const UiRect& units = scale_.units();
  // MapDialogRect turns the 1000 x 1000 unit reference into this dialog's pixels; for example, 875
  // x 750 gives factors of 2.0 and 2.0.
  RECT converted = {units.left, units.top, units.right, units.bottom};
  if (!MapDialogRect(dialog, &converted)) converted = RECT{0, 0, 0, 0};  // divides by 1 below
  factors_ = scale_.Factors(FromRect(converted));
  if (factors_.IsIdentity()) return;

  if (resize) {
    RECT window;
    RECT client;
    // The window is resized only when both rectangles were read.
    if (GetWindowRect(dialog, &window) && GetClientRect(dialog, &client)) {
      const UiSize size = ScaledWindowSize(UiSize{window.right - window.left, window.bottom - window.top},
                                           UiSize{client.right - client.left, client.bottom - client.top}, factors_);
      SetWindowPos(dialog, nullptr, 0, 0, size.width, size.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }

  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT rect;
    if (!GetWindowRect(child, &rect)) continue;
    // GetWindowRect gives screen coordinates; both corners are mapped to the dialog's client
    // coordinates, which SetWindowPos expects for a child.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    const UiRect scaled = ScaleRect(FromRect(rect), factors_);
    SetWindowPos(child, nullptr, scaled.left, scaled.top, scaled.width(), scaled.height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
}
