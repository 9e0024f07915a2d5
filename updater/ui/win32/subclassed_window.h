// Subclassing of an existing window (usually a dialog's control): the object's WindowProc
// sees every message first and passes what it does not handle to the window's original
// procedure through DefaultProc.
//
// Threads: use the object on the thread that owns the window. The object must outlive its
// attachment: it detaches itself when the window is destroyed, or in its destructor.
#pragma once

#include <windows.h>

class CZVSubclassedWindow {
 public:
  CZVSubclassedWindow() = default;
  virtual ~CZVSubclassedWindow();
  CZVSubclassedWindow(const CZVSubclassedWindow&) = delete;
  CZVSubclassedWindow& operator=(const CZVSubclassedWindow&) = delete;

  // Attaches to control `id` of `parent`. False when there is no such control, when it is
  // already attached to an object, or when this object is already attached.
  bool SubclassDlgItem(UINT id, HWND parent);
  bool SubclassWindow(HWND window);
  // Gives the window its original procedure back; returns it, or null when not attached.
  HWND UnsubclassWindow();

  HWND hwnd() const { return window_; }

 protected:
  // Every message of the window. The default passes it on to DefaultProc.
  virtual LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam);
  // The window's original procedure.
  LRESULT DefaultProc(UINT message, WPARAM wparam, LPARAM lparam);
  // Called once the window has been subclassed, before any message reaches WindowProc.
  virtual void OnSubclassed() {}

 private:
  static LRESULT CALLBACK StaticWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  HWND window_ = nullptr;
  WNDPROC original_ = nullptr;
};
