// A stand-in for the portal's run wizard ZVWizard24.exe in end-to-end tests: a window
// program without a window. It takes the parameter set its parent handed over (LoadParams;
// when that fails, the legacy clipboard carrier under its command-line key, as the update
// wizard falls back to it), appends what it received to the file named by the environment
// variable ZV_FAKE_WIZARD_LOG and ends. fake_wizard_log.h (tools/e2e) describes the records
// and reads them.
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <string>
#include <vector>

#include "carrier_cipher.h"
#include "clipboard_carrier.h"
#include "command_line.h"
#include "env_carrier.h"
#include "fake_wizard_log.h"
#include "record_file.h"
#include "run_param.h"
#include "scoped_handle.h"

#ifndef ZV_FAKE_WIZARD_VARIANT
#define ZV_FAKE_WIZARD_VARIANT "unnamed"
#endif

namespace {

// The update wizard reads the clipboard carrier into a buffer of this size.
constexpr DWORD kClipboardBufferSize = 20480;

std::string EnvironmentValue(const char* name) {
  char value[MAX_PATH * 4];
  const DWORD length = GetEnvironmentVariableA(name, value, sizeof(value));
  return length > 0 && length < sizeof(value) ? std::string(value, length) : std::string();
}

DWORD ParentProcessId() {
  CScopedFileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot.IsValid()) return 0;
  PROCESSENTRY32 entry = {};
  entry.dwSize = sizeof(entry);
  const DWORD self = GetCurrentProcessId();
  for (BOOL more = Process32First(snapshot.Get(), &entry); more; more = Process32Next(snapshot.Get(), &entry)) {
    if (entry.th32ProcessID == self) return entry.th32ParentProcessID;
  }
  return 0;
}

// The parent's program path, read as the update wizard reads its own parent's.
std::string ProcessPath(DWORD pid) {
  CScopedKernelHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid));
  if (!process.IsValid()) return std::string();
  char path[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameExA(process.Get(), nullptr, path, MAX_PATH + 1);
  return std::string(path, length <= MAX_PATH ? length : 0);
}

std::string ModulePath() {
  char path[MAX_PATH * 2] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof(path));
  return std::string(path, length < sizeof(path) ? length : 0);
}

std::string CurrentFolder() {
  char path[MAX_PATH * 2] = {};
  const DWORD length = GetCurrentDirectoryA(sizeof(path), path);
  return std::string(path, length < sizeof(path) ? length : 0);
}

// The text form the environment carrier holds under key, before LoadParams takes it.
std::string CarriedTextForm(const char* key) {
  if (key == nullptr) return std::string();
  const uint32_t capacity = GetEnvCarrierSize() / 2 + 1;
  if (capacity < 2) return std::string();
  std::vector<char> text(capacity, '\0');
  if (TakeCarrierText(key, text.data(), capacity) != RPR_SUCCESS) return std::string();
  return std::string(text.data());
}

size_t CarrierVariablesLeft() {
  size_t count = 0;
  char* block = GetEnvironmentStringsA();
  if (block == nullptr) return 0;
  for (const char* entry = block; *entry != '\0'; entry += lstrlenA(entry) + 1) {
    if (std::string(entry).compare(0, 9, "ZVRunEnv_") == 0) ++count;
  }
  FreeEnvironmentStringsA(block);
  return count;
}

// One run's records, in the order fake_wizard_log.h gives.
std::string DescribeRun() {
  using zve2e::FormatRecord;
  std::string text = FormatRecord(zve2e::kWizardLogRunTag, {ZV_FAKE_WIZARD_VARIANT});
  text += FormatRecord("pid", {std::to_string(GetCurrentProcessId())});
  const DWORD parent = ParentProcessId();
  text += FormatRecord("parent", {std::to_string(parent)});
  text += FormatRecord("parent_path", {parent != 0 ? ProcessPath(parent) : ""});
  text += FormatRecord("module", {ModulePath()});
  text += FormatRecord("cwd", {CurrentFolder()});
  text += FormatRecord("cmdline", {GetCommandLineA()});
  const char* key = GetCmdLineKey();
  text += FormatRecord("key", {key != nullptr ? key : ""});
  text += FormatRecord("text_form", {CarriedTextForm(key)});

  CZVRunParam params;
  const RunParamResult loaded = params.LoadParams(nullptr, true);
  text += FormatRecord("load", {std::to_string(loaded)});
  for (uint32_t i = 0; i < params.GetParamCount(); ++i) {
    const char* name = params.GetParamName(i);
    const char* value = name != nullptr ? params.GetParam(name) : nullptr;
    text += FormatRecord("param", {name != nullptr ? name : "", value != nullptr ? value : ""});
  }
  if (loaded != 0) {
    std::vector<char> buffer(kClipboardBufferSize, '\0');
    const int code = key != nullptr ? ReadClipboardParams(buffer.data(), kClipboardBufferSize - 1, key, true)
                                    : ZVCLIP_MISSING_ARGUMENT;
    text += FormatRecord("clipboard", {std::to_string(code), code == ZVCLIP_OK ? buffer.data() : ""});
  }
  text += FormatRecord("carrier_left", {std::to_string(CarrierVariablesLeft())});
  text += FormatRecord(zve2e::kWizardLogEndTag);
  return text;
}

// Appends in one write, so that the runs of two copies never interleave.
bool AppendToLog(const std::string& path, const std::string& text) {
  CScopedFileHandle file(CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsValid()) return false;
  DWORD written = 0;
  return WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != FALSE &&
         written == text.size();
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const std::string log = EnvironmentValue(zve2e::kFakeWizardLogVariable);
  if (log.empty()) return 2;
  return AppendToLog(log, DescribeRun()) ? 0 : 3;
}
