// Starting the update wizard in end-to-end tests as the browser starter control does,
// through the parameter launcher (tools/paramlauncher), and looking at what it did: the
// fake run wizard's log (fake_wizard_log.h) and the run wizard folder of the Wine prefix.
//
// A test starts the program with a parameter list and an environment that sends WinInet
// through the bench's servers (BenchEnvironment), reads its windows with CUiDriver on
// program_pid(), and checks the logs afterwards. Texts are UTF-8 except parameter names and
// values, which are the bytes the programs hand over (CP949; see ToCp949).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "e2e_site.h"
#include "e2e_support.h"
#include "fake_wizard_log.h"

namespace zve2e {

using ParamList = std::vector<std::pair<std::string, std::string>>;

// UTF-8 text as the Korean ANSI code page's bytes.
std::string ToCp949(const std::string& utf8);

// The parameters of a start that passes start-up against the site's case: RunMode,
// ProgName, AvatarURL (the case's script), UpdateURL, StatisticsURL and the three cookies,
// then "GameTitle", a CP949 value with '%', '=' and ';' in it.
ParamList SiteParams(SiteCase site_case);
// The list with name's value replaced (added at the end when missing), or name removed.
ParamList WithParam(ParamList params, const std::string& name, const std::string& value);
ParamList WithoutParam(ParamList params, const std::string& name);

// The environment of a start through the bench: http_proxy (the bench's proxy unless
// given) and the fake run wizard's log.
CChildEnvironment BenchEnvironment(const std::string& fake_wizard_log, const std::string& proxy = std::string());

enum class LaunchCarrier {
  kEnvironment,  // CZVRunParam::RunProgram: environment carrier, run key as the argument
  kClipboard,    // the legacy clipboard carrier with clipboard_text, run key as the argument
  kWrongKey,     // environment carrier under one key, another key as the argument
  kNoArgument,   // environment carrier, no argument
};

struct LaunchOptions {
  std::string program;   // default: ZVUpdate26.exe next to the test
  std::string launcher;  // default: zv_paramlauncher.exe next to the test (or browser.exe, or a copy)
  ParamList params;
  LaunchCarrier carrier = LaunchCarrier::kEnvironment;
  std::string clipboard_text;   // bytes; kClipboard only
  size_t clipboard_piece = 0;   // split into pieces of this many bytes (0: one piece)
  CChildEnvironment environment;
  DWORD program_timeout_ms = 120000;  // the launcher ends the program after this long
};

// One start through the launcher. Ends the launcher and the program when it goes.
class CLauncherRun {
 public:
  CLauncherRun() = default;
  ~CLauncherRun();
  CLauncherRun(const CLauncherRun&) = delete;
  CLauncherRun& operator=(const CLauncherRun&) = delete;

  // Starts the launcher and waits until it reports the program's start (or its failure).
  // True when the program runs (or ran) with a known process id.
  bool Start(const LaunchOptions& options, DWORD timeout_ms = 20000);

  DWORD program_pid() const { return program_pid_; }
  DWORD launcher_pid() const { return launcher_.pid(); }
  // What the start returned: RunProgram's result (5110 when the program could not be
  // started) and the launch code, and the argument the program got (not with kEnvironment).
  int start_result() const { return start_result_; }
  int launch_code() const { return launch_code_; }
  const std::string& argument() const { return argument_; }

  // Waits until the program has ended (the launcher then ends); its exit code, or -1 when
  // it still ran after timeout_ms (or was ended by the launcher's time-out).
  long WaitForProgram(DWORD timeout_ms);
  bool ProgramRunning() const;
  // The launcher's output so far, for failure messages.
  std::string Output() const { return output_.Content(); }

 private:
  CCaptureFile output_{"zv_launcher_output"};
  CChildProcess launcher_;
  std::string params_file_;
  std::string clipboard_file_;
  DWORD program_pid_ = 0;
  int start_result_ = -1;
  int launch_code_ = -1;
  std::string argument_;
};

// A fresh log file for the fake run wizard, deleted when the object goes.
class CFakeWizardLog {
 public:
  CFakeWizardLog();
  ~CFakeWizardLog();
  CFakeWizardLog(const CFakeWizardLog&) = delete;
  CFakeWizardLog& operator=(const CFakeWizardLog&) = delete;

  const std::string& path() const { return path_; }
  std::vector<FakeWizardRun> Runs() const;
  // Waits until at least count runs are logged or timeout_ms passed.
  std::vector<FakeWizardRun> WaitForRuns(size_t count, DWORD timeout_ms = 10000) const;

 private:
  std::string path_;
};

enum class FakeWizardVariant { kCurrent, kOlder, kNewer, kUnstartable };

// The variant's file next to the tests (zv_fakewizard_<variant>.exe).
std::string FakeWizardFile(FakeWizardVariant variant);

// The run wizard folder of the prefix: the user's roaming application data + "\zarvo",
// and "ZVWizard24.exe" in it.
std::string RunWizardFolder();
std::string RunWizardPath();
// Puts a variant in place as the run wizard (making the folder); false on failure.
bool PlaceRunWizard(FakeWizardVariant variant);
// Removes the run wizard folder with everything in it.
void RemoveRunWizardFolder();
// The names in the run wizard folder (files and folders), sorted.
std::vector<std::string> RunWizardFolderNames();

bool SetReadOnly(const std::string& path, bool read_only);
bool SameFileBytes(const std::string& a, const std::string& b);

struct FileTimes {
  int64_t creation = 0;  // seconds since 1970 UTC
  int64_t access = 0;
  int64_t write = 0;
};
bool GetFileTimes(const std::string& path, FileTimes* times);

// Copies a file (overwriting); false on failure.
bool CopyFileTo(const std::string& from, const std::string& to);

}  // namespace zve2e
