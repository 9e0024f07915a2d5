// Runs the zv_uidriver helper from the tests and reads its answers: which window it found
// and the texts of its controls.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace zve2e {

struct UiControl {
  bool progress = false;
  int id = 0;
  std::string window_class;
  std::string text;
  long position = -1;
  long low = -1;
  long high = -1;
};

struct UiWindow {
  int status = -1;  // the helper's exit status: 0 found, 2 timed out
  std::string window_class;
  std::string title;
  long x = 0, y = 0, width = 0, height = 0;
  std::vector<UiControl> controls;
  std::string output;  // everything the helper said, for failure messages

  bool found() const { return status == 0; }
  // The text of the first control with this id ("" when there is none).
  std::string Text(int id) const;
  // The texts of the static controls that have one (a message box's message among them).
  std::vector<std::string> StaticTexts() const;
  const UiControl* Progress() const;
};

// Talks to the windows of one process through the helper.
class CUiDriver {
 public:
  explicit CUiDriver(DWORD pid) : pid_(pid) {}

  // Waits for the process's window of this class (and title, when given) and reads it.
  UiWindow Read(const std::string& window_class, const std::string* title, DWORD timeout_ms = 15000) const;
  UiWindow ReadDialog(const std::string& title, DWORD timeout_ms = 15000) const;
  // Waits until a progress bar in the window has reached position, then reads it.
  UiWindow ReadWhenProgressReaches(const std::string& window_class, long position, DWORD timeout_ms = 30000) const;
  // Presses a button ("yes", "no", "ok") of the dialog with this title; the helper's status.
  int Press(const std::string& dialog_title, const std::string& button, DWORD timeout_ms = 15000) const;
  // Clicks the button (a left press and release at its centre) of the dialog with this title,
  // so the button itself must turn the click into its command; the helper's status.
  int Click(const std::string& dialog_title, const std::string& button, DWORD timeout_ms = 15000) const;
  // Types a key (a virtual-key code: 27 Escape, 13 Enter) into the dialog with this title,
  // through the program's message loop; the helper's status.
  int Key(const std::string& dialog_title, unsigned virtual_key, DWORD timeout_ms = 15000) const;
  // Asks the process's window of this class to close, as its close box does; the helper's status.
  int Close(const std::string& window_class, DWORD timeout_ms = 15000) const;

 private:
  UiWindow Run(const std::vector<std::wstring>& arguments, DWORD timeout_ms) const;
  DWORD pid_;
};

}  // namespace zve2e
