// The fixture of the update wizard's end-to-end tests: the real ZVUpdate26.exe under Wine,
// started through the parameter launcher as the starter control starts it, against the bench's
// servers (tools/e2e), with its windows worked through zv_uidriver. Every test begins and ends
// with no run wizard folder in the prefix.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_servers.h"
#include "e2e_site.h"
#include "e2e_support.h"
#include "ui_driver_client.h"
#include "wizard_bench.h"

namespace zve2e {

// Texts the update wizard shows, in UTF-8 as the window driver reports them.
extern const char kWizardTitle[];         // caption of the dialog and of its own messages
extern const char kErrorCaption[];        // caption of the script fetch's messages
extern const char kScriptLineCaption[];   // caption of a rejected script line
extern const char kBadParametersText[];   // string 20
extern const char kBadUrlText[];          // string 23
extern const char kCannotRunGameText[];   // string 30
extern const char kNetworkFailureText[];  // string 7

// The text of a message box with its code line.
std::string WithCodeLine(const std::string& message, const std::string& code_name);

class CUpdateWizardTest : public ::testing::Test {
 protected:
  static constexpr DWORD kRunTimeoutMs = 90000;

  void SetUp() override;
  void TearDown() override;

  // Starts the update wizard through the launcher; the wizard's log and the bench's proxy (or
  // proxy, when given) go into its environment.
  void Start(const ParamList& params, LaunchCarrier carrier = LaunchCarrier::kEnvironment,
             const std::string& proxy = std::string(), const std::string& launcher = std::string(),
             const std::string& clipboard_text = std::string());

  // Waits for a message box of the program with this caption and presses its OK; returns its
  // text ("" when none came).
  std::string AnswerMessage(const std::string& caption, DWORD timeout_ms = 45000);
  // Waits for the update dialog and reads it.
  UiWindow WaitForDialog(DWORD timeout_ms = 30000);
  // Waits for the program's end; its exit code, or -1 when it still runs.
  long WaitForEnd(DWORD timeout_ms = kRunTimeoutMs);

  // The runs of the fake run wizard that the program started, once `count` of them have
  // logged and ended (or the time-out passed). The run wizard is a process of its own that
  // may still be starting when the update wizard has ended.
  std::vector<FakeWizardRun> WaitForWizardRuns(size_t count, DWORD timeout_ms = 20000) const;
  // The runs logged so far.
  std::vector<FakeWizardRun> WizardRuns() const { return log_->Runs(); }
  CUiDriver& ui() { return *ui_; }
  // The program Start starts: ZVUpdate26.exe next to the test unless a test build is named.
  void set_program(const std::string& program) { program_ = program; }
  // A variable the next starts put into the program's environment besides the bench's own.
  void set_environment(const std::string& name, const std::string& value) { environment_[name] = value; }
  CLauncherRun& run() { return *run_; }
  const std::string& wizard_log() const { return log_->path(); }

 private:
  std::unique_ptr<CFakeWizardLog> log_;
  std::unique_ptr<CLauncherRun> run_;
  std::unique_ptr<CUiDriver> ui_;
  std::string program_;
  std::map<std::string, std::string> environment_;
};

// The installed run wizard is exactly this variant's file.
::testing::AssertionResult RunWizardIs(FakeWizardVariant variant);
// The run wizard folder holds the run wizard alone (no ".zip" or "_" left behind).
::testing::AssertionResult OnlyTheRunWizardIsLeft();

// The parameters a started run wizard must hold: those of the start, and "BrowserName".
::testing::AssertionResult ReceivedParams(const FakeWizardRun& run, const ParamList& expected);

}  // namespace zve2e
