// Running zv_uidriver and parsing its lines.
#include "ui_driver_client.h"

#include <cstdlib>
#include <sstream>

#include "e2e_support.h"

namespace zve2e {

namespace {

const char kDialogClass[] = "#32770";

// The value of field= on a line: a number or a quoted, escaped text.
std::string Field(const std::string& line, const std::string& field) {
  // The leading space ties the match to the start of a field, so a lookup of "x" does not land
  // inside "max=" on the same line.
  const std::string key = " " + field + "=";
  size_t at = line.find(key);
  if (at == std::string::npos) return std::string();
  at += key.size();
  // An unquoted value runs to the next space, or to the end of the line when find returns npos;
  // for example, "id=7 text=" gives "7", and a key at the very end gives "".
  if (at >= line.size() || line[at] != '"') return line.substr(at, line.find(' ', at) - at);
  std::string value;
  // The quoted text ends at the first quote that has no backslash before it, or at the end of the
  // line when no closing quote follows.
  for (size_t i = at + 1; i < line.size() && line[i] != '"'; ++i) {
    if (line[i] == '\\' && i + 1 < line.size()) {
      const char next = line[++i];
      value += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : next;
    } else {
      value += line[i];
    }
  }
  return value;
}

// A number field. Geometry follows the title on a window line, so it is looked up from the
// end; an id precedes the text on a control line.
long Number(const std::string& line, const std::string& field, bool from_end = true) {
  // A title such as "x=5" written before the geometry would be found first by find, so window
  // fields search from the end; an id comes before the text, so control lines search from the
  // start.
  const size_t at = from_end ? line.rfind(" " + field + "=") : line.find(" " + field + "=");
  if (at == std::string::npos) return -1;
  // The number is read after the space, the name and the '=' (field.size() + 2 characters). A
  // missing field gives -1, while a quoted or empty value gives 0.
  return std::atol(line.c_str() + at + field.size() + 2);
}

// Only the first "window " line fills the title and geometry. Every later "control " or "progress
// " line is appended in output order, and status and output are kept even when nothing parses.
UiWindow Parse(int status, const std::string& output) {
  UiWindow window;
  window.status = status;
  window.output = output;
  std::istringstream lines(output);
  std::string line;
  bool seen_window = false;
  while (std::getline(lines, line)) {
    // Dropping a trailing '\r' lets CRLF output parse like LF output; otherwise the '\r' would end
    // up in the last unquoted value, such as height.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.compare(0, 7, "window ") == 0 && !seen_window) {
      seen_window = true;
      window.window_class = Field(line, "class");
      window.title = Field(line, "title");
      window.x = Number(line, "x");
      window.y = Number(line, "y");
      window.width = Number(line, "width");
      window.height = Number(line, "height");
    } else if (line.compare(0, 8, "control ") == 0 || line.compare(0, 9, "progress ") == 0) {
      UiControl control;
      // Only "progress " lines get position, low and high; control lines keep the -1 defaults.
      control.progress = line[0] == 'p';
      control.id = static_cast<int>(Number(line, "id", false));
      control.window_class = Field(line, "class");
      control.text = Field(line, "text");
      if (control.progress) {
        control.position = Number(line, "position");
        control.low = Number(line, "low");
        control.high = Number(line, "high");
      }
      window.controls.push_back(control);
    }
  }
  return window;
}

}  // namespace

// When several controls share an id, only the first one in output order is seen.
std::string UiWindow::Text(int id) const {
  for (const UiControl& control : controls) {
    if (control.id == id) return control.text;
  }
  return std::string();
}

std::vector<std::string> UiWindow::StaticTexts() const {
  std::vector<std::string> texts;
  for (const UiControl& control : controls) {
    // The class is compared exactly and case-sensitively, and empty texts are skipped.
    if (control.window_class == "Static" && !control.text.empty()) texts.push_back(control.text);
  }
  return texts;
}

const UiControl* UiWindow::Progress() const {
  for (const UiControl& control : controls) {
    // The pointer points into controls, so it stays valid only while this UiWindow lives and its
    // vector is unchanged.
    if (control.progress) return &control;
  }
  return nullptr;
}

UiWindow CUiDriver::Run(const std::vector<std::wstring>& arguments, DWORD timeout_ms) const {
  std::wstring command_line = QuoteArgument(OwnDirectory() + L"zv_uidriver.exe");
  for (const std::wstring& argument : arguments) command_line += L" " + QuoteArgument(argument);
  // The pid and the time-out always follow the caller's arguments.
  command_line += L" --pid " + std::to_wstring(pid_) + L" --timeout " + std::to_wstring(timeout_ms);
  std::string output;
  // The helper stops by itself at its time-out; the extra time covers its start.
  const long status = RunAndCapture(command_line, timeout_ms + 15000, &output);
  return Parse(static_cast<int>(status), output);
}

UiWindow CUiDriver::Read(const std::string& window_class, const std::string* title, DWORD timeout_ms) const {
  // When title is null, no --title pair is passed at all.
  std::vector<std::wstring> arguments = {L"read", L"--class", Widen(window_class)};
  if (title != nullptr) {
    arguments.push_back(L"--title");
    arguments.push_back(Widen(*title));
  }
  return Run(arguments, timeout_ms);
}

UiWindow CUiDriver::ReadDialog(const std::string& title, DWORD timeout_ms) const {
  return Read(kDialogClass, &title, timeout_ms);
}

UiWindow CUiDriver::ReadWhenProgressReaches(const std::string& window_class, long position, DWORD timeout_ms) const {
  const UiWindow reached =
      Run({L"wait", L"--class", Widen(window_class), L"--progress-at-least", std::to_wstring(position)}, timeout_ms);
  // When the wait fails, its result goes back unchanged so the caller sees that run's status and
  // output. The following read gets the full timeout_ms again, so the whole call can take about
  // twice as long.
  if (!reached.found()) return reached;
  return Read(window_class, nullptr, timeout_ms);
}

int CUiDriver::Press(const std::string& dialog_title, const std::string& button, DWORD timeout_ms) const {
  // Press, Click and Key use only the helper's exit status and discard the parsed window.
  return Run({L"press", L"--class", Widen(kDialogClass), L"--title", Widen(dialog_title), L"--button", Widen(button)},
             timeout_ms)
      .status;
}

int CUiDriver::Click(const std::string& dialog_title, const std::string& button, DWORD timeout_ms) const {
  return Run({L"click", L"--class", Widen(kDialogClass), L"--title", Widen(dialog_title), L"--button", Widen(button)},
             timeout_ms)
      .status;
}

int CUiDriver::Key(const std::string& dialog_title, unsigned virtual_key, DWORD timeout_ms) const {
  return Run({L"key", L"--class", Widen(kDialogClass), L"--title", Widen(dialog_title), L"--vk",
              std::to_wstring(virtual_key)},
             timeout_ms)
      .status;
}

int CUiDriver::Close(const std::string& window_class, DWORD timeout_ms) const {
  return Run({L"close", L"--class", Widen(window_class)}, timeout_ms).status;
}

}  // namespace zve2e
