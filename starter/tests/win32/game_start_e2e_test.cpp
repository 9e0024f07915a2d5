// The game start end to end, with the real ZVUpdate26.exe against the bench's servers and
// the fake run wizard logging what arrives: the direct start from a page on NT 5.x, and the
// elevated path's hand-over through a real out-of-process twin in the system's surrogate.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench_servers.h"
#include "param_set.h"
#include "recording_twin.h"
#include "starter_module.h"
#include "starter_test_support.h"
#include "ui_driver_client.h"
#include "wizard_bench.h"
#include "zarvo_starter.h"

namespace zvstartertest {
namespace {

using zve2e::ParamList;

constexpr char kErrorCaption[] = "Error";
constexpr int kMessageTextId = 65535;
const char kGameTitle[] = u8"자르보 시험 게임 50%=반값;끝";

// Where a started update wizard is found by its bare name: the shell's application paths.
constexpr wchar_t kAppPathKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\ZVUpdate26.exe";

// A parameter the update wizard must hand on: its section ("" for the default one), name
// and value as bytes.
struct HandedOver {
  std::string section;
  std::string name;
  std::string value;
};

// The parameters of a start that passes the update wizard's checks against the site's
// current case, as the page sets them; GameTitle goes into the group "Extra".
std::string PageParams() {
  const ParamList site = zve2e::SiteParams(zve2e::SiteCase::kCurrent);
  std::string body;
  for (const auto& param : site) {
    const std::string& name = param.first;
    if (name == "GameTitle") continue;
    if (name == "ProgName" || name == "AvatarURL" || name == "RunMode" || name == "UpdateURL") {
      body += "starter." + name + " = " + JsString(Sealed(param.second, "%2B")) + ";\n";
    } else if (name == "StatisticsURL") {
      body += "starter.AddParam('StatisticsURL', " + JsString(param.second) + ");\n";
    } else {
      body += "starter." + name + " = " + JsString(param.second) + ";\n";
    }
  }
  body += "starter.ServIP = '10.20.30.40'; starter.ServPort = '30000';\n";
  body += "starter.NewAddParam('Extra', 'GameTitle', " + JsString(kGameTitle) + ");\n";
  return body;
}

// What the run wizard must receive besides "BrowserName": every parameter of the page, in
// its section, or all of them in the default section.
std::vector<HandedOver> Expected(bool keep_sections) {
  std::vector<HandedOver> expected;
  for (const auto& param : zve2e::SiteParams(zve2e::SiteCase::kCurrent)) {
    if (param.first == "GameTitle") continue;
    expected.push_back({"", param.first, param.second});
  }
  expected.push_back({"", "ServIP", "10.20.30.40"});
  expected.push_back({"", "ServPort", "30000"});
  expected.push_back({keep_sections ? "Extra" : "", "GameTitle", zve2e::ToCp949(kGameTitle)});
  return expected;
}

// The text form is read back with the library's own reader: it holds exactly the expected
// parameters and "BrowserName", each in its section.
::testing::AssertionResult HoldsExactly(const std::string& text_form, const std::vector<HandedOver>& expected) {
  CZVRunParamSet set;
  std::vector<char> text(text_form.begin(), text_form.end());
  text.push_back('\0');
  if (set.Parse(text.data()) != RPR_SUCCESS) return ::testing::AssertionFailure() << "unreadable: " << text_form;
  for (const HandedOver& param : expected) {
    const char* section = param.section.empty() ? kZVDefaultSectionName : param.section.c_str();
    const char* value = set.GetParam(section, param.name.c_str());
    if (value == nullptr || value != param.value) {
      return ::testing::AssertionFailure() << param.name << " in " << section << " is "
                                           << (value != nullptr ? value : "missing") << " in " << text_form;
    }
  }
  if (set.GetParam(kZVDefaultSectionName, "BrowserName") == nullptr) {
    return ::testing::AssertionFailure() << "no BrowserName in " << text_form;
  }
  if (set.GetParamCount() != expected.size() + 1) {
    return ::testing::AssertionFailure() << set.GetParamCount() << " parameters in " << text_form;
  }
  return ::testing::AssertionSuccess();
}

class GameStartE2eTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(Regsvr32(false), 0); }
  static void TearDownTestSuite() { Regsvr32(true); }

  void SetUp() override {
    ASSERT_TRUE(zve2e::Servers().running()) << "the bench's servers are not running (ZV_E2E_SERVERS)";
    zve2e::RemoveRunWizardFolder();
    ASSERT_TRUE(zve2e::PlaceRunWizard(zve2e::FakeWizardVariant::kCurrent));
    log_.reset(new zve2e::CFakeWizardLog());
  }
  void TearDown() override {
    log_->WaitForRuns(log_->Runs().size(), 5000);
    for (const char* program : {"ZVUpdate26.exe", "ZVWizard24.exe"}) {
      EndProcessesNamed(program);
    }
    zve2e::RemoveRunWizardFolder();
  }

  // The bench's environment, and (when given) the update wizard's folder first on the path.
  zve2e::CChildEnvironment Environment(bool updater_on_path) const {
    zve2e::CChildEnvironment environment = zve2e::BenchEnvironment(log_->path());
    wchar_t path[8192];
    const DWORD length = GetEnvironmentVariableW(L"PATH", path, 8192);
    const std::string system_path = length > 0 && length < 8192 ? zve2e::Narrow(path) : std::string();
    environment.Set("PATH", updater_on_path ? zve2e::Narrow(zve2e::OwnDirectory()) + ";" + system_path : system_path);
    return environment;
  }

  std::unique_ptr<zve2e::CFakeWizardLog> log_;
};

TEST_F(GameStartE2eTest, OnNt5APageStartsTheUpdateWizardWhichHandsOnEveryParameterInItsSection) {
  CReportedWindowsVersion xp("winxp");
  ASSERT_TRUE(xp.ok());
  const zve2e::CChildEnvironment environment = Environment(true);
  CPageScript page(PageParams() + "starter.RunGame(); show('returned', 'yes');\n");
  ASSERT_TRUE(page.Start(&environment));
  EXPECT_EQ(page.Wait(30000), 0) << page.Output();

  const std::vector<zve2e::FakeWizardRun> runs = log_->WaitForRuns(1, 90000);
  ASSERT_EQ(runs.size(), 1u) << "the update wizard did not reach the run wizard";
  EXPECT_EQ(runs[0].load_result, 0);
  EXPECT_TRUE(HoldsExactly(runs[0].text_form, Expected(true)));
}

TEST_F(GameStartE2eTest, OnNt5AnUpdateWizardNotFoundIsShownWithWhy) {
  CReportedWindowsVersion xp("winxp");
  ASSERT_TRUE(xp.ok());
  const zve2e::CChildEnvironment environment = Environment(false);
  CPageScript page(PageParams() + "starter.RunGame(); show('returned', 'yes');\n");
  ASSERT_TRUE(page.Start(&environment));
  zve2e::CUiDriver ui(page.pid());
  const zve2e::UiWindow box = ui.ReadDialog(kErrorCaption, 30000);
  ASSERT_TRUE(box.found());
  EXPECT_EQ(box.Text(kMessageTextId),
            u8"업데이터(ZVUpdate26.exe)를 실행할 수 없습니다.다시 실행해 주세요.\r\n\r\n파일을 찾을수 없습니다.");
  EXPECT_EQ(ui.Press(kErrorCaption, "ok"), 0);
  EXPECT_EQ(page.Wait(30000), 0);
  EXPECT_EQ(page.Shown()["returned"], ShownString("yes"));
  EXPECT_TRUE(log_->Runs().empty());
}

// The control's own code, linked into this test, runs RunGame's elevated path with a real
// twin: the same class from the same DLL in another process, reached through COM's
// marshalling as the elevation moniker's twin is on Windows (minus the prompt), and seen
// through a recorder. Wine's surrogate process cannot hand out an in-process class, so
// zv_twin_host stands in for it.
class ElevatedTwinTest : public GameStartE2eTest {
 protected:
  // One twin process serves the suite: a class offered again from a new process is not
  // reached again by this one.
  static void SetUpTestSuite() {
    GameStartE2eTest::SetUpTestSuite();
    twin_log_ = new zve2e::CFakeWizardLog();
    host_output_ = new zve2e::CCaptureFile("zv_twin_host_output");
    host_ = new zve2e::CChildProcess();
    // The twin's process gets the bench's proxy and log, and hands them to the update wizard.
    const zve2e::CChildEnvironment environment = zve2e::BenchEnvironment(twin_log_->path());
    ASSERT_TRUE(host_->Start(zve2e::QuoteArgument(zve2e::OwnDirectory() + L"zv_twin_host.exe") + L" " +
                                 zve2e::QuoteArgument(zve2e::Widen(StarterDllPath())),
                             std::wstring(), host_output_->handle(), &environment));
    for (int i = 0; i < 100 && host_output_->Content().find("ready") == std::string::npos && host_->Running(); ++i) {
      Sleep(100);
    }
  }
  static void TearDownTestSuite() {
    delete host_;
    delete host_output_;
    delete twin_log_;
    GameStartE2eTest::TearDownTestSuite();
  }

  void SetUp() override {
    GameStartE2eTest::SetUp();
    ASSERT_NE(host_output_->Content().find("ready"), std::string::npos) << host_output_->Content();
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    ASSERT_EQ(RegisterAppPath(zve2e::Widen(UpdaterPath())), ERROR_SUCCESS);
    module_ = LoadLibraryW(zve2e::Widen(StarterDllPath()).c_str());
    starter_module::Initialize(module_);
    runs_before_ = twin_log_->Runs().size();
  }
  void TearDown() override {
    starter_module::Initialize(nullptr);
    if (module_ != nullptr) FreeLibrary(module_);
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kAppPathKey);
    CoUninitialize();
    GameStartE2eTest::TearDown();
  }

  static LONG RegisterAppPath(const std::wstring& updater) {
    HKEY key = nullptr;
    LONG status =
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, kAppPathKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS) return status;
    status = RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(updater.c_str()),
                            static_cast<DWORD>((updater.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    return status;
  }

  static HRESULT CreateOutOfProcessTwin(TComPtr<IZarvoStarter>* twin) {
    return CoCreateInstance(CLSID_ZarvoStarter, nullptr, CLSCTX_LOCAL_SERVER, IID_IZarvoStarter, twin->ReceiveVoid());
  }

  // The runs the update wizards started by this test's twins handed to the run wizard.
  std::vector<zve2e::FakeWizardRun> TwinRuns(size_t count, DWORD timeout_ms) const {
    const std::vector<zve2e::FakeWizardRun> runs = twin_log_->WaitForRuns(runs_before_ + count, timeout_ms);
    return std::vector<zve2e::FakeWizardRun>(runs.begin() + std::min(runs_before_, runs.size()), runs.end());
  }

  static zve2e::CFakeWizardLog* twin_log_;
  static zve2e::CCaptureFile* host_output_;
  static zve2e::CChildProcess* host_;
  HMODULE module_ = nullptr;
  size_t runs_before_ = 0;
};

zve2e::CFakeWizardLog* ElevatedTwinTest::twin_log_ = nullptr;
zve2e::CCaptureFile* ElevatedTwinTest::host_output_ = nullptr;
zve2e::CChildProcess* ElevatedTwinTest::host_ = nullptr;

CScopedBstr Bstr(const std::string& utf8) {
  const std::wstring wide = zve2e::Widen(utf8);
  return CScopedBstr(SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size())));
}

TEST_F(ElevatedTwinTest, TwinGetsThePagesParametersInOrderAndStartsTheUpdateWizardWithThemUngrouped) {
  TComPtr<IZarvoStarter> control;
  ASSERT_EQ(CZarvoStarter::Create(nullptr, IID_IZarvoStarter, control.ReceiveVoid()), S_OK);
  // As the page sets them (PageParams), in this order.
  std::vector<std::string> expected_calls;
  short stored = 0;
  for (const auto& param : zve2e::SiteParams(zve2e::SiteCase::kCurrent)) {
    const std::string& name = param.first;
    if (name == "GameTitle") continue;
    const std::string utf8 = zvstartertest::Utf8FromCp949(param.second);
    if (name == "ProgName")
      ASSERT_EQ(control->put_ProgName(Bstr(Sealed(param.second, " ")).Get()), S_OK);
    else if (name == "AvatarURL")
      ASSERT_EQ(control->put_AvatarURL(Bstr(Sealed(param.second)).Get()), S_OK);
    else if (name == "RunMode")
      ASSERT_EQ(control->put_RunMode(Bstr(Sealed(param.second, "+")).Get()), S_OK);
    else if (name == "UpdateURL")
      ASSERT_EQ(control->put_UpdateURL(Bstr(Sealed(param.second, "%2B")).Get()), S_OK);
    else
      ASSERT_EQ(control->AddParam(Bstr(name).Get(), Bstr(utf8).Get(), &stored), S_OK);
    expected_calls.push_back("AddParam " + name + "=" + utf8);
  }
  ASSERT_EQ(control->put_ServIP(Bstr("10.20.30.40").Get()), S_OK);
  ASSERT_EQ(control->put_ServPort(Bstr("30000").Get()), S_OK);
  ASSERT_EQ(control->NewAddParam(Bstr("Extra").Get(), Bstr("GameTitle").Get(), Bstr(kGameTitle).Get(), &stored), S_OK);
  expected_calls.push_back("AddParam ServIP=10.20.30.40");
  expected_calls.push_back("AddParam ServPort=30000");
  expected_calls.push_back(std::string("AddParam GameTitle=") + kGameTitle);
  expected_calls.push_back("RunGameByAdmin");

  TComPtr<IZarvoStarter> twin;
  ASSERT_EQ(CreateOutOfProcessTwin(&twin), S_OK);
  CRecordingTwin recorder(twin.Get());
  twin.Reset();
  CFixedTwinSource twins(&recorder);
  CRecordingNotice notice;
  static_cast<CZarvoStarter*>(control.Get())->RunGameWith(twins, notice);

  EXPECT_EQ(recorder.calls, expected_calls);
  EXPECT_TRUE(notice.texts.empty()) << notice.texts.front();
  const std::vector<zve2e::FakeWizardRun> runs = TwinRuns(1, 90000);
  ASSERT_EQ(runs.size(), 1u) << "the update wizard did not reach the run wizard";
  EXPECT_EQ(runs[0].load_result, 0);
  EXPECT_TRUE(HoldsExactly(runs[0].text_form, Expected(false))) << "the twin got the parameters without groups";
}

TEST_F(ElevatedTwinTest, TwinWithAParameterMissingRefusesToStartWithoutAMessage) {
  TComPtr<IZarvoStarter> twin;
  ASSERT_EQ(CreateOutOfProcessTwin(&twin), S_OK);
  short stored = 0;
  for (const char* name : {"RunMode", "AvatarURL", "UpdateURL", "ProgName", "CpCookie", "ServIP"}) {
    ASSERT_EQ(twin->AddParam(Bstr(name).Get(), Bstr("1").Get(), &stored), S_OK);
    EXPECT_EQ(stored, 1);
  }
  EXPECT_EQ(twin->RunGameByAdmin(), E_HANDLE);
  EXPECT_FALSE(zve2e::CUiDriver(host_->pid()).ReadDialog(kErrorCaption, 1000).found());
  twin.Reset();
  EXPECT_TRUE(ProcessesNamed("ZVUpdate26.exe").empty());
  EXPECT_TRUE(TwinRuns(0, 0).empty());
}

}  // namespace
}  // namespace zvstartertest
