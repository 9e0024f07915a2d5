// zv_paramlauncher: starts a program with a parameter set for end-to-end tests, the way the
// browser starter control does, and stays its parent until it ends (the update wizard names
// the browser after its parent process). See README.md beside this file.
//
// Output, as records (tools/e2e/record_file.h) on standard output:
//   started <result> <launch code> <run key>   the start's RunParamResult and launch code
//   child <pid>                                 the started program's process id
//   exited <code> | timeout | lost              how the wait ended
#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "carrier_cipher.h"
#include "clipboard_carrier.h"
#include "clipboard_piece.h"
#include "env_carrier.h"
#include "param_set.h"
#include "record_file.h"
#include "run_key.h"
#include "run_param.h"
#include "scoped_handle.h"

namespace {

enum ExitStatus { kEnded = 0, kUsage = 1, kStartFailed = 2, kTimedOut = 3, kChildLost = 4 };

enum class Carrier { kEnvironment, kClipboard, kWrongKey, kNoArgument };

struct Options {
  std::string program;
  std::string params_file;
  Carrier carrier = Carrier::kEnvironment;
  std::string clipboard_file;
  size_t clipboard_piece = 0;
  std::string key;
  DWORD timeout_ms = 120000;
};

constexpr char kUsageText[] =
    "usage: zv_paramlauncher [--params FILE] [--carrier env|clipboard|wrongkey|noarg]\n"
    "                        [--clipboard-text FILE] [--clipboard-piece N] [--key KEY]\n"
    "                        [--timeout MS] PROGRAM\n";

void Print(const std::string& text) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

bool ReadWholeFile(const std::string& path, std::string* content) {
  CScopedFileHandle file(
      CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file.IsValid()) return false;
  content->clear();
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file.Get(), buffer, sizeof(buffer), &read, nullptr) && read > 0) content->append(buffer, read);
  return true;
}

bool ParseOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const bool has_value = i + 1 < argc;
    if (argument == "--params" && has_value) {
      options->params_file = argv[++i];
    } else if (argument == "--carrier" && has_value) {
      const std::string carrier = argv[++i];
      if (carrier == "env") {
        options->carrier = Carrier::kEnvironment;
      } else if (carrier == "clipboard") {
        options->carrier = Carrier::kClipboard;
      } else if (carrier == "wrongkey") {
        options->carrier = Carrier::kWrongKey;
      } else if (carrier == "noarg") {
        options->carrier = Carrier::kNoArgument;
      } else {
        return false;
      }
    } else if (argument == "--clipboard-text" && has_value) {
      options->clipboard_file = argv[++i];
    } else if (argument == "--clipboard-piece" && has_value) {
      options->clipboard_piece = std::strtoul(argv[++i], nullptr, 10);
    } else if (argument == "--key" && has_value) {
      options->key = argv[++i];
    } else if (argument == "--timeout" && has_value) {
      options->timeout_ms = std::strtoul(argv[++i], nullptr, 10);
    } else if (argument.compare(0, 2, "--") != 0 && options->program.empty()) {
      options->program = argument;
    } else {
      return false;
    }
  }
  return !options->program.empty();
}

// The "param <name> <value>" records of the parameter file, in order.
bool ReadParams(const std::string& path, std::vector<std::pair<std::string, std::string>>* params) {
  if (path.empty()) return true;
  std::string text;
  std::vector<zve2e::Record> records;
  if (!ReadWholeFile(path, &text) || !zve2e::ParseRecords(text, &records)) return false;
  for (const zve2e::Record& record : records) {
    if (record.tag == "param") params->emplace_back(record.Field(0), record.Field(1));
  }
  return true;
}

std::string FreshKey() {
  char key[kRunKeyCapacity] = {};
  MakeRunKey(key, sizeof(key));
  return key;
}

std::string Unquoted(const std::string& path) {
  std::string text = path;
  text.erase(std::remove(text.begin(), text.end(), '"'), text.end());
  return text;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The newest process whose parent is this one, preferring one named after the program.
DWORD FindChild(const std::string& program) {
  CScopedFileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot.IsValid()) return 0;
  PROCESSENTRY32 entry = {};
  entry.dwSize = sizeof(entry);
  const DWORD self = GetCurrentProcessId();
  const std::string name = BaseName(Unquoted(program));
  DWORD named = 0, other = 0;
  for (BOOL more = Process32First(snapshot.Get(), &entry); more; more = Process32Next(snapshot.Get(), &entry)) {
    if (entry.th32ParentProcessID != self) continue;
    if (lstrcmpiA(entry.szExeFile, name.c_str()) == 0) {
      named = entry.th32ProcessID;
    } else if (lstrcmpiA(entry.szExeFile, "conhost.exe") != 0) {
      other = entry.th32ProcessID;
    }
  }
  return named != 0 ? named : other;
}

// Puts the carrier text on the clipboard under the carrier's format, owned by window.
bool PutOnClipboard(HWND window, const std::string& text) {
  const UINT format = RegisterClipboardFormatA(kClipboardCarrierFormat);
  if (format == 0 || !OpenClipboard(window)) return false;
  bool ok = EmptyClipboard() != FALSE;
  CScopedGlobalMemory memory(ok ? GlobalAlloc(GMEM_MOVEABLE, text.size() + 1) : nullptr);
  if (memory.IsValid()) {
    void* data = GlobalLock(memory.Get());
    if (data != nullptr) {
      CopyMemory(data, text.c_str(), text.size() + 1);
      GlobalUnlock(memory.Get());
      // The clipboard owns the block once it has taken it.
      ok = SetClipboardData(format, memory.Get()) != nullptr;
      if (ok) (void)memory.Release();
    } else {
      ok = false;
    }
  } else {
    ok = false;
  }
  CloseClipboard();
  return ok;
}

// Starts "program" with arguments as its command line (after the quoted path), from its
// folder, with this process's environment.
bool StartDirectly(const std::string& program, const std::string& arguments, CScopedKernelHandle* process,
                   DWORD* pid) {
  const std::string path = Unquoted(program);
  std::string command = "\"" + path + "\"";
  if (!arguments.empty()) command += " " + arguments;
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  const std::string folder = FolderOf(path);
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &startup, &info)) {
    return false;
  }
  CScopedKernelHandle thread(info.hThread);
  process->Reset(info.hProcess);
  *pid = info.dwProcessId;
  return true;
}

// Waits for the process, dispatching this thread's messages meanwhile: the clipboard owner
// window must answer the messages that the child's clipboard calls send it.
bool WaitPumping(HANDLE process, DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  for (;;) {
    const DWORD waited = GetTickCount() - start;
    if (waited >= timeout_ms) return false;
    const DWORD result = MsgWaitForMultipleObjects(1, &process, FALSE, timeout_ms - waited, QS_ALLINPUT);
    if (result == WAIT_OBJECT_0) return true;
    if (result != WAIT_OBJECT_0 + 1) return false;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  }
}

// The serialised set under one key in the environment, for the starts that do not go
// through RunProgram.
bool PutEnvironmentCarrier(const std::vector<std::pair<std::string, std::string>>& params, const std::string& key) {
  CZVRunParamSet set;
  for (const auto& param : params) set.SetParam(nullptr, param.first.c_str(), param.second.c_str());
  std::vector<char> text(set.GetSerializedSize() + 1, '\0');
  size_t written = 0;
  if (set.Serialize(text.data(), text.size(), &written) != 0) return false;
  return PutCarrierText(key.c_str(), text.data(), static_cast<uint32_t>(written)) == 0;
}

int Run(const Options& options) {
  std::vector<std::pair<std::string, std::string>> params;
  if (!ReadParams(options.params_file, &params)) {
    Print("cannot read the parameter file\n");
    return kUsage;
  }
  // A hidden window owns the clipboard data for as long as the child may read it.
  CScopedWindow window(CreateWindowA("STATIC", "zv_paramlauncher", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                     nullptr));
  CScopedKernelHandle process;
  DWORD pid = 0;
  std::string key = options.key.empty() ? FreshKey() : options.key;
  int result = 0;
  int launch_code = 0;

  if (options.carrier == Carrier::kEnvironment) {
    CZVRunParam run_param;
    for (const auto& param : params) run_param.SetParam(param.first.c_str(), param.second.c_str());
    result = run_param.RunProgram(options.program.c_str(), &launch_code,
                                  options.key.empty() ? nullptr : options.key.c_str());
    Print(zve2e::FormatRecord("started", {std::to_string(result), std::to_string(launch_code), ""}));
    if (result != 0) return kStartFailed;
    pid = FindChild(options.program);
    if (pid != 0) process.Reset(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_INFORMATION, FALSE, pid));
  } else {
    ClearEnvCarrier();
    std::string arguments = key;
    if (options.carrier == Carrier::kClipboard) {
      std::string text;
      if (!ReadWholeFile(options.clipboard_file, &text) ||
          !PutOnClipboard(window.Get(), zve2e::MakeClipboardCarrier(key, text, options.clipboard_piece))) {
        Print("cannot put the carrier on the clipboard\n");
        return kStartFailed;
      }
    } else {
      // The set rides under one key and the program gets another, or none.
      if (!PutEnvironmentCarrier(params, key)) {
        Print("cannot set the environment carrier\n");
        return kStartFailed;
      }
      const std::string wrong_key = key == "ZVKEY1_2345" ? "ZVKEY5_4321" : "ZVKEY1_2345";
      arguments = options.carrier == Carrier::kWrongKey ? wrong_key : std::string();
    }
    const bool started = StartDirectly(options.program, arguments, &process, &pid);
    ClearEnvCarrier();
    result = started ? 0 : 5110;
    launch_code = started ? 33 : static_cast<int>(GetLastError());
    Print(zve2e::FormatRecord("started", {std::to_string(result), std::to_string(launch_code), arguments}));
    if (!started) return kStartFailed;
  }

  if (pid == 0 || !process.IsValid()) {
    Print(zve2e::FormatRecord("lost"));
    return kChildLost;
  }
  Print(zve2e::FormatRecord("child", {std::to_string(pid)}));
  if (!WaitPumping(process.Get(), options.timeout_ms)) {
    TerminateProcess(process.Get(), 255);
    Print(zve2e::FormatRecord("timeout"));
    return kTimedOut;
  }
  DWORD code = 0;
  GetExitCodeProcess(process.Get(), &code);
  Print(zve2e::FormatRecord("exited", {std::to_string(code)}));
  return kEnded;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    Print(kUsageText);
    return kUsage;
  }
  return Run(options);
}
