// zv_uidriver: waits for top-level windows, reads their controls and presses their buttons,
// for end-to-end tests of window programs. See README.md beside this file.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <cstdio>
#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

namespace {

enum ExitStatus { kDone = 0, kUsage = 1, kTimedOut = 2, kNoButton = 3 };

constexpr DWORD kPollIntervalMs = 50;
constexpr UINT kReplyTimeoutMs = 2000;  // a window that does not answer reads as empty

struct Options {
  std::wstring command;
  std::wstring window_class;
  std::wstring title;
  bool has_title = false;
  DWORD pid = 0;
  DWORD timeout_ms = 10000;
  std::wstring button;
  long progress_at_least = -1;
  UINT virtual_key = 0;
};

std::string ToUtf8(const std::wstring& text) {
  if (text.empty()) return std::string();
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                       nullptr);
  std::string utf8(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &utf8[0], size, nullptr, nullptr);
  return utf8;
}

std::string Quote(const std::wstring& text) {
  std::string quoted = "\"";
  for (char c : ToUtf8(text)) {
    switch (c) {
      case '\\': quoted += "\\\\"; break;
      case '"': quoted += "\\\""; break;
      case '\n': quoted += "\\n"; break;
      case '\r': quoted += "\\r"; break;
      case '\t': quoted += "\\t"; break;
      default: quoted += c;
    }
  }
  return quoted + "\"";
}

void Write(HANDLE stream, const std::string& line) {
  DWORD written = 0;
  const std::string text = line + "\n";
  WriteFile(stream, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

void Out(const std::string& line) { Write(GetStdHandle(STD_OUTPUT_HANDLE), line); }
void Err(const std::string& line) { Write(GetStdHandle(STD_ERROR_HANDLE), "zv_uidriver: " + line); }

std::wstring ClassOf(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return name;
}

// Sends a message and waits a bounded time for the answer; 0 when none came.
LRESULT Ask(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(window, message, wparam, lparam, SMTO_ABORTIFHUNG, kReplyTimeoutMs, &result)) return 0;
  return static_cast<LRESULT>(result);
}

std::wstring TextOf(HWND window) {
  // WM_GETTEXT works across processes, where GetWindowText does not read child controls.
  // The program may change the text between the two questions (a label that its worker
  // updates), so a copy that fills the buffer is read again with more room.
  const LRESULT length = Ask(window, WM_GETTEXTLENGTH, 0, 0);
  size_t capacity = static_cast<size_t>(length > 0 ? length : 0) + 64;
  for (int attempt = 0;; ++attempt) {
    std::vector<wchar_t> buffer(capacity, L'\0');
    const LRESULT copied = Ask(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
    if (copied < 0 || static_cast<size_t>(copied) + 1 < capacity || attempt == 4) return buffer.data();
    capacity *= 4;
  }
}

std::string Hex(HWND window) {
  char text[32];
  std::snprintf(text, sizeof(text), "0x%lx", static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(window)));
  return text;
}

bool Matches(HWND window, const Options& options) {
  if (!IsWindowVisible(window)) return false;
  if (options.pid != 0) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid != options.pid) return false;
  }
  if (!options.window_class.empty() && ClassOf(window) != options.window_class) return false;
  if (options.has_title && TextOf(window) != options.title) return false;
  return true;
}

BOOL CALLBACK CollectWindow(HWND window, LPARAM found) {
  reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
  return TRUE;
}

std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> windows;
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

HWND FindMatch(const Options& options) {
  for (HWND window : TopLevelWindows()) {
    if (Matches(window, options)) return window;
  }
  return nullptr;
}

std::vector<HWND> Descendants(HWND window) {
  std::vector<HWND> children;
  EnumChildWindows(window, CollectWindow, reinterpret_cast<LPARAM>(&children));
  return children;
}

bool IsProgressBar(HWND window) { return _wcsicmp(ClassOf(window).c_str(), L"msctls_progress32") == 0; }

std::string DescribeWindow(HWND window) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  RECT rect = {};
  GetWindowRect(window, &rect);
  char geometry[128];
  std::snprintf(geometry, sizeof(geometry), " x=%ld y=%ld width=%ld height=%ld", rect.left, rect.top,
                rect.right - rect.left, rect.bottom - rect.top);
  return "window hwnd=" + Hex(window) + " pid=" + std::to_string(pid) + " class=" + Quote(ClassOf(window)) +
         " title=" + Quote(TextOf(window)) + geometry;
}

std::string DescribeControl(HWND control) {
  const int id = GetDlgCtrlID(control);
  if (IsProgressBar(control)) {
    const LRESULT position = Ask(control, PBM_GETPOS, 0, 0);
    const LRESULT low = Ask(control, PBM_GETRANGE, TRUE, 0);
    const LRESULT high = Ask(control, PBM_GETRANGE, FALSE, 0);
    return "progress hwnd=" + Hex(control) + " id=" + std::to_string(id) + " position=" + std::to_string(position) +
           " low=" + std::to_string(low) + " high=" + std::to_string(high);
  }
  return "control hwnd=" + Hex(control) + " id=" + std::to_string(id) + " class=" + Quote(ClassOf(control)) +
         " text=" + Quote(TextOf(control));
}

long HighestProgress(HWND window) {
  long highest = -1;
  for (HWND child : Descendants(window)) {
    if (IsProgressBar(child)) highest = std::max<long>(highest, static_cast<long>(Ask(child, PBM_GETPOS, 0, 0)));
  }
  return highest;
}

std::string DescribeWanted(const Options& options) {
  std::string wanted = "a window of class " + Quote(options.window_class);
  if (options.has_title) wanted += " titled " + Quote(options.title);
  if (options.pid != 0) wanted += " of process " + std::to_string(options.pid);
  if (options.progress_at_least >= 0) wanted += " with progress at least " + std::to_string(options.progress_at_least);
  return wanted;
}

void ListWindows(DWORD pid, bool to_error) {
  for (HWND window : TopLevelWindows()) {
    if (!IsWindowVisible(window)) continue;
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (pid != 0 && owner != pid) continue;
    if (to_error) {
      Err("  visible: " + DescribeWindow(window));
    } else {
      Out(DescribeWindow(window));
    }
  }
}

// Polls until ready(window-or-null) says so or the time is up.
template <typename Ready>
bool PollUntil(const Options& options, Ready ready, HWND* found) {
  const DWORD start = GetTickCount();
  for (;;) {
    HWND window = FindMatch(options);
    if (ready(window)) {
      *found = window;
      return true;
    }
    if (GetTickCount() - start >= options.timeout_ms) return false;
    Sleep(kPollIntervalMs);
  }
}

int TimedOut(const Options& options, const char* what) {
  Err("timed out after " + std::to_string(options.timeout_ms) + " ms " + what + " " + DescribeWanted(options));
  ListWindows(0, true);
  return kTimedOut;
}

bool WaitForWindow(const Options& options, HWND* window) {
  return PollUntil(
      options,
      [&](HWND match) {
        if (match == nullptr) return false;
        return options.progress_at_least < 0 || HighestProgress(match) >= options.progress_at_least;
      },
      window);
}

int ButtonId(const std::wstring& name) {
  if (_wcsicmp(name.c_str(), L"ok") == 0) return IDOK;
  if (_wcsicmp(name.c_str(), L"cancel") == 0) return IDCANCEL;
  if (_wcsicmp(name.c_str(), L"yes") == 0) return IDYES;
  if (_wcsicmp(name.c_str(), L"no") == 0) return IDNO;
  wchar_t* end = nullptr;
  const long id = std::wcstol(name.c_str(), &end, 10);
  return (end != name.c_str() && *end == L'\0' && id > 0) ? static_cast<int>(id) : 0;
}

// The button `id` below window, or null.
HWND FindButton(HWND window, int id) {
  HWND button = nullptr;
  for (HWND child : Descendants(window)) {
    if (GetDlgCtrlID(child) == id && _wcsicmp(ClassOf(child).c_str(), L"Button") == 0) button = child;
  }
  return button;
}

// press: the button's command, as the dialog manager sends it; click: a left click at the
// button's centre, which the button itself turns into its command.
int Press(const Options& options) {
  const int id = ButtonId(options.button);
  if (id == 0) {
    Err("unknown button " + Quote(options.button));
    return kUsage;
  }
  HWND window = nullptr;
  if (!WaitForWindow(options, &window)) return TimedOut(options, "waiting to press a button in");
  HWND button = FindButton(window, id);
  if (button == nullptr) {
    Err("no button " + std::to_string(id) + " in " + DescribeWindow(window));
    return kNoButton;
  }
  Out(DescribeWindow(window));
  Out(DescribeControl(button));
  if (options.command == L"click") {
    RECT area;
    GetClientRect(button, &area);
    const LPARAM centre = MAKELPARAM(area.right / 2, area.bottom / 2);
    PostMessageW(button, WM_MOUSEMOVE, 0, centre);
    PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, centre);
    PostMessageW(button, WM_LBUTTONUP, 0, centre);
  } else {
    PostMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
  }
  return kDone;
}

// A key press and release, posted to the window's focused control (or the window), so it
// passes the program's message loop as a typed key does.
int Key(const Options& options) {
  HWND window = nullptr;
  if (!WaitForWindow(options, &window)) return TimedOut(options, "waiting to type into");
  GUITHREADINFO info = {};
  info.cbSize = sizeof(info);
  HWND target = window;
  if (GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) && info.hwndFocus != nullptr) {
    target = info.hwndFocus;
  }
  Out(DescribeWindow(window));
  const UINT scan = MapVirtualKeyW(options.virtual_key, 0);
  PostMessageW(target, WM_KEYDOWN, options.virtual_key, static_cast<LPARAM>(1 | (scan << 16)));
  PostMessageW(target, WM_KEYUP, options.virtual_key, static_cast<LPARAM>(1 | (scan << 16) | 0xC0000000u));
  return kDone;
}

int Run(const Options& options) {
  if (options.command == L"list") {
    ListWindows(options.pid, false);
    return kDone;
  }
  if (options.command == L"press" || options.command == L"click") return Press(options);
  if (options.command == L"key") return Key(options);
  if (options.command == L"close") {
    HWND window = nullptr;
    if (!WaitForWindow(options, &window)) return TimedOut(options, "waiting to close");
    Out(DescribeWindow(window));
    // What the close box and Alt+F4 ask for.
    PostMessageW(window, WM_CLOSE, 0, 0);
    return kDone;
  }
  HWND window = nullptr;
  if (options.command == L"gone") {
    if (!PollUntil(options, [](HWND match) { return match == nullptr; }, &window)) {
      return TimedOut(options, "waiting for the end of");
    }
    return kDone;
  }
  if (!WaitForWindow(options, &window)) return TimedOut(options, "waiting for");
  Out(DescribeWindow(window));
  if (options.command == L"read") {
    for (HWND child : Descendants(window)) Out(DescribeControl(child));
  }
  return kDone;
}

bool ParseOptions(int argc, wchar_t** argv, Options* options) {
  if (argc < 2) return false;
  options->command = argv[1];
  const std::wstring& command = options->command;
  if (command != L"wait" && command != L"read" && command != L"press" && command != L"click" && command != L"key" &&
      command != L"close" && command != L"gone" && command != L"list") {
    return false;
  }
  for (int i = 2; i < argc; ++i) {
    const std::wstring name = argv[i];
    if (i + 1 >= argc) return false;
    const wchar_t* value = argv[++i];
    if (name == L"--class") {
      options->window_class = value;
    } else if (name == L"--title") {
      options->title = value;
      options->has_title = true;
    } else if (name == L"--pid") {
      options->pid = static_cast<DWORD>(std::wcstoul(value, nullptr, 10));
    } else if (name == L"--timeout") {
      options->timeout_ms = static_cast<DWORD>(std::wcstoul(value, nullptr, 10));
    } else if (name == L"--button") {
      options->button = value;
    } else if (name == L"--vk") {
      options->virtual_key = static_cast<UINT>(std::wcstoul(value, nullptr, 10));
    } else if (name == L"--progress-at-least") {
      options->progress_at_least = std::wcstol(value, nullptr, 10);
    } else {
      return false;
    }
  }
  if (command != L"list" && options->window_class.empty()) return false;
  if ((command == L"press" || command == L"click") && options->button.empty()) return false;
  if (command == L"key" && options->virtual_key == 0) return false;
  return true;
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  Options options;
  const bool parsed = argv != nullptr && ParseOptions(argc, argv, &options);
  if (argv != nullptr) LocalFree(argv);
  if (!parsed) {
    Err("usage: zv_uidriver wait|read|press|click|key|close|gone|list --class C [--title T] [--pid P] "
        "[--timeout MS] [--button yes|no|ok|cancel|ID] [--vk KEY] [--progress-at-least N]");
    return kUsage;
  }
  return Run(options);
}
