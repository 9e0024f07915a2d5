/*
 * Implements the fixture and the checks the end-to-end tests share. SetUp requires the bench's
 * servers, clears the run wizard folder and creates a fresh CFakeWizardLog. Start builds the
 * launch options, starts the program through a CLauncherRun and binds a CUiDriver to the program's
 * pid. ui_ and run_ exist only after Start, so AnswerMessage, WaitForDialog and WaitForEnd must
 * follow it. The assertion helpers compare the installed file, the folder's contents and the
 * received parameters, and list what they found when they fail.
 */
#include "update_wizard_e2e.h"

#include <algorithm>
#include <map>

namespace zve2e {

// These texts must match, byte for byte, the UTF-8 that the window driver reports.
const char kWizardTitle[] = u8"게임 업데이트 마법사";
const char kErrorCaption[] = u8"에러";
const char kScriptLineCaption[] = u8"문자열 번역 오류";
const char kBadParametersText[] = u8"인자가 올바르지 않습니다.";
const char kBadUrlText[] = u8"업데이트 파일 경로(혹은 다운로드 경로)가 유효하지 않습니다";
const char kCannotRunGameText[] = u8"오류가 발생하여 게임을 실행할수 없습니다.";
const char kNetworkFailureText[] =
    u8"업데이트 정보를 읽을 수 없습니다.\n인터넷 환경 및 네트웍 상태를 점검하시기바랍니다.";

namespace {

constexpr int kMessageTextId = 65535;  // the static control that holds a message box's text
constexpr DWORD kPollMs = 250;

}  // namespace

// For example, WithCodeLine("m", "X") gives "m\r\n\r\nCode: X": a blank line, then the code name.
std::string WithCodeLine(const std::string& message, const std::string& code_name) {
  return message + "\r\n\r\nCode: " + code_name;
}

void CUpdateWizardTest::SetUp() {
  ASSERT_TRUE(Servers().running()) << "the bench's servers are not running (ZV_E2E_SERVERS)";
  RemoveRunWizardFolder();
  // A new log for each test means that WizardRuns and the counts passed to WaitForWizardRuns cover
  // only this test's runs.
  log_.reset(new CFakeWizardLog());
}

void CUpdateWizardTest::TearDown() {
  // The launcher run ends the program when it goes, and a started run wizard ends by itself;
  // nothing may survive into the next test.
  run_.reset();
  // Waits for every run logged so far to end, because the folder can be removed only once no run
  // wizard holds its file.
  WaitForWizardRuns(WizardRuns().size(), 10000);
  RemoveRunWizardFolder();
}

void CUpdateWizardTest::Start(const ParamList& params, LaunchCarrier carrier, const std::string& proxy,
                              const std::string& launcher, const std::string& clipboard_text) {
  LaunchOptions options;
  options.program = program_;
  options.params = params;
  options.carrier = carrier;
  options.launcher = launcher;
  options.clipboard_text = clipboard_text;
  options.environment = BenchEnvironment(log_->path(), proxy);
  // The fixture's own variables are applied after the bench environment, so they are set on top of
  // it.
  for (const auto& variable : environment_) options.environment.Set(variable.first, variable.second);
  // This is 30000 ms longer than the default wait in WaitForEnd.
  options.program_timeout_ms = kRunTimeoutMs + 30000;
  // If a test starts twice, the reset destroys the previous run before the new one begins.
  run_.reset(new CLauncherRun());
  ASSERT_TRUE(run_->Start(options)) << run_->Output();
  ui_.reset(new CUiDriver(run_->program_pid()));
}

std::string CUpdateWizardTest::AnswerMessage(const std::string& caption, DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  for (;;) {
    // The unsigned subtraction stays correct if GetTickCount wraps. Because spent is below
    // timeout_ms here, the remaining time passed to ReadDialog never underflows.
    const DWORD spent = GetTickCount() - start;
    if (spent >= timeout_ms) return std::string();
    const UiWindow box = ui_->ReadDialog(caption, timeout_ms - spent);
    if (!box.found()) return std::string();
    // The update dialog has the same caption as the program's own messages.
    const std::string text = box.Text(kMessageTextId);
    // Empty text means the window found was the update dialog, which shares the caption, so the
    // loop waits and looks again.
    if (!text.empty()) {
      EXPECT_EQ(ui_->Press(caption, "ok"), 0) << "message: " << text;
      return text;
    }
    Sleep(kPollMs);
  }
}

std::vector<FakeWizardRun> CUpdateWizardTest::WaitForWizardRuns(size_t count, DWORD timeout_ms) const {
  const std::vector<FakeWizardRun> runs = log_->WaitForRuns(count, timeout_ms);
  // A logged run is about to end; its folder and file are free only once it has.
  for (const FakeWizardRun& logged : runs) {
    // A run that has already ended cannot be opened and is skipped. Each wait may use the whole
    // time-out, so the total can exceed it.
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(logged.pid));
    if (process == nullptr) continue;
    WaitForSingleObject(process, timeout_ms);
    CloseHandle(process);
  }
  return runs;
}

UiWindow CUpdateWizardTest::WaitForDialog(DWORD timeout_ms) { return ui_->ReadDialog(kWizardTitle, timeout_ms); }

long CUpdateWizardTest::WaitForEnd(DWORD timeout_ms) { return run_->WaitForProgram(timeout_ms); }

::testing::AssertionResult RunWizardIs(FakeWizardVariant variant) {
  if (SameFileBytes(RunWizardPath(), FakeWizardFile(variant))) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << RunWizardPath() << " is not " << FakeWizardFile(variant);
}

::testing::AssertionResult OnlyTheRunWizardIsLeft() {
  const std::vector<std::string> names = RunWizardFolderNames();
  // Exactly one entry is allowed, so any leftover file fails the check.
  if (names == std::vector<std::string>{"ZVWizard24.exe"}) return ::testing::AssertionSuccess();
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << "the run wizard folder holds:";
  for (const std::string& name : names) failure << " \"" << name << "\"";
  return failure;
}

::testing::AssertionResult ReceivedParams(const FakeWizardRun& run, const ParamList& expected) {
  // Names compare without regard to case, as the parameter set keeps them.
  const auto key = [](std::string name) {
    // Lowers ASCII letters only; other bytes are left unchanged.
    std::transform(name.begin(), name.end(), name.begin(), [](char c) {
      return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return name;
  };
  std::map<std::string, std::string> want, got;
  // In a map, a name that repeats keeps its last value.
  for (const auto& param : expected) want[key(param.first)] = param.second;
  for (const auto& param : run.params) got[key(param.first)] = param.second;
  // BrowserName must be present. It is then dropped from both sides, because its value depends on
  // the launcher and is checked elsewhere.
  if (!run.Param("BrowserName")) return ::testing::AssertionFailure() << "no BrowserName was handed over";
  got.erase("browsername");
  want.erase("browsername");
  if (want == got) return ::testing::AssertionSuccess();
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << "the run wizard received:";
  for (const auto& param : got) failure << "\n  " << param.first << "=" << param.second;
  failure << "\nexpected:";
  for (const auto& param : want) failure << "\n  " << param.first << "=" << param.second;
  return failure;
}

}  // namespace zve2e
