// Window subclassing through the window's procedure pointer, with the object found in a
// window property.
#include "subclassed_window.h"

#include <exception>

#include "trace.h"

namespace {

// The object, and the window's original procedure. Process-wide atoms, so no other code's
// properties collide with them by accident.
const char kObjectProperty[] = "ZVSubclassedWindowObject";
const char kOriginalProperty[] = "ZVSubclassedWindowOriginal";

}  // namespace

CZVSubclassedWindow::~CZVSubclassedWindow() { UnsubclassWindow(); }

bool CZVSubclassedWindow::SubclassDlgItem(UINT id, HWND parent) {
  if (parent == nullptr) return false;
  const HWND control = GetDlgItem(parent, static_cast<int>(id));
  return control != nullptr && SubclassWindow(control);
}

bool CZVSubclassedWindow::SubclassWindow(HWND window) {
  if (window_ != nullptr || window == nullptr || !IsWindow(window)) return false;
  if (GetPropA(window, kObjectProperty) != nullptr || GetPropA(window, kOriginalProperty) != nullptr) return false;
  const auto original = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
  if (original == nullptr) return false;
  if (!SetPropA(window, kOriginalProperty, reinterpret_cast<HANDLE>(original))) return false;
  if (!SetPropA(window, kObjectProperty, this)) {
    RemovePropA(window, kOriginalProperty);
    return false;
  }
  window_ = window;
  original_ = original;
  SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&StaticWindowProc));
  OnSubclassed();
  return true;
}

HWND CZVSubclassedWindow::UnsubclassWindow() {
  const HWND window = window_;
  if (window == nullptr) return nullptr;
  RemovePropA(window, kObjectProperty);
  if (reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC)) == &StaticWindowProc) {
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
    RemovePropA(window, kOriginalProperty);
  }
  // Otherwise another procedure was put on top of ours and calls ours: ours stays in the
  // chain and forwards everything to the original procedure from then on.
  window_ = nullptr;
  original_ = nullptr;
  return window;
}

LRESULT CZVSubclassedWindow::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  return DefaultProc(message, wparam, lparam);
}

LRESULT CZVSubclassedWindow::DefaultProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (original_ == nullptr) return DefWindowProcA(window_, message, wparam, lparam);
  return CallWindowProcA(original_, window_, message, wparam, lparam);
}

LRESULT CALLBACK CZVSubclassedWindow::StaticWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* self = static_cast<CZVSubclassedWindow*>(GetPropA(window, kObjectProperty));
  if (self == nullptr) {
    const auto original = reinterpret_cast<WNDPROC>(GetPropA(window, kOriginalProperty));
    if (message == WM_NCDESTROY) RemovePropA(window, kOriginalProperty);
    if (original == nullptr) return DefWindowProcA(window, message, wparam, lparam);
    return CallWindowProcA(original, window, message, wparam, lparam);
  }
  if (message == WM_NCDESTROY) {
    // The last message: let the original procedure finish, then detach.
    const LRESULT result = self->DefaultProc(message, wparam, lparam);
    self->UnsubclassWindow();
    return result;
  }
  try {
    return self->WindowProc(message, wparam, lparam);
  } catch (const std::exception& error) {
    ZVTrace("[window procedure stopped by an exception][0x%x][%s]", message, error.what());
  } catch (...) {
    ZVTrace("[window procedure stopped by an exception][0x%x]", message);
  }
  return 0;
}
