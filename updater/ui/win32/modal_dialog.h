// A dialog from a template resource, run modally by its own message loop: the owner is
// disabled while it runs, every message passes PreTranslateMessage before the dialog
// manager's keyboard handling, and the loop ends when the dialog calls EndDialog. The
// window is a plain dialog (class "#32770").
//
// A quit message that reaches the loop ends the dialog and is posted again once the dialog
// is gone, so that the caller's loop ends too.
//
// Threads: create, run and end the dialog on one thread. Other threads talk to it by
// posting messages to hwnd(); no exception leaves the dialog procedure.
#pragma once

#include <windows.h>

class CZVModalDialog {
 public:
  CZVModalDialog() = default;
  virtual ~CZVModalDialog();
  CZVModalDialog(const CZVModalDialog&) = delete;
  CZVModalDialog& operator=(const CZVModalDialog&) = delete;

  // Creates the dialog from template `template_id` of `module`, runs it and destroys it.
  // Returns the value given to EndDialog; `fallback` when the dialog could not be created,
  // or when a quit message ended it before EndDialog was called.
  int DoModal(HINSTANCE module, UINT template_id, HWND owner, int fallback = -1);

  // Ends the modal loop with `result` once the current message has been handled.
  void EndDialog(int result);

  HWND hwnd() const { return window_; }

 protected:
  // Once the controls exist. Return true to let the dialog manager give the first control
  // the focus, false when the handler set the focus itself.
  virtual bool OnInitDialog() { return true; }
  // Every message except WM_INITDIALOG, WM_COMMAND and WM_DESTROY. Return true when handled,
  // with `result` the message's result.
  virtual bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) { return false; }
  // Commands from controls and menus. The default ends the dialog with IDOK or IDCANCEL for
  // those two ids, as a plain dialog does.
  virtual void OnCommand(UINT id, UINT code);
  virtual void OnDestroy() {}
  // Every message the loop takes from the thread's queue, before the dialog manager. Return
  // true to swallow it.
  virtual bool PreTranslateMessage(MSG* message) { return false; }

 private:
  static INT_PTR CALLBACK StaticDialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  INT_PTR DialogProc(UINT message, WPARAM wparam, LPARAM lparam);
  // Runs the loop until EndDialog or a quit message; true when a quit message ended it.
  bool RunLoop(WPARAM* quit_code);

  HWND window_ = nullptr;
  bool running_ = false;
  bool ended_ = false;
  int result_ = -1;
};
