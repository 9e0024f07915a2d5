// RunGame's procedure on the elevated path with a recording twin: what is copied and in which
// order, and what the player is shown when the twin cannot be made or fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recording_twin.h"
#include "starter_module.h"
#include "starter_test_support.h"
#include "wizard_bench.h"
#include "zarvo_starter.h"

namespace zvstartertest {
namespace {

CScopedBstr Bstr(const std::string& utf8) {
  const std::wstring wide = zve2e::Widen(utf8);
  return CScopedBstr(SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size())));
}

class GameStartTest : public ::testing::Test {
 protected:
  // The control's code linked into this test reads its texts through starter_module. Initialize
  // must therefore run before any test and be reset before FreeLibrary.
  static void SetUpTestSuite() {
    ASSERT_EQ(Regsvr32(false), 0);
    // The control's code linked into this test reads its texts from the DLL.
    module_ = LoadLibraryW(zve2e::Widen(StarterDllPath()).c_str());
    ASSERT_NE(module_, nullptr);
    starter_module::Initialize(module_);
  }
  static void TearDownTestSuite() {
    starter_module::Initialize(nullptr);
    FreeLibrary(module_);
    Regsvr32(true);
  }

  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    // Each test gets a fresh control inside its own apartment. TearDown releases it before
    // CoUninitialize.
    ASSERT_EQ(CZarvoStarter::Create(nullptr, IID_IZarvoStarter, control_.ReceiveVoid()), S_OK);
  }
  void TearDown() override {
    control_.Reset();
    CoUninitialize();
  }

  // The required parameters and a few more, as a page sets them.
  void FillAsAPage() {
    short stored = 0;
    // RunMode is set here and set again to "2" by the last AddParam. kCopied expects "RunMode=2"
    // first, so the value changes but the pair keeps the place where it was first set.
    ASSERT_EQ(control_->put_RunMode(Bstr(Sealed("1")).Get()), S_OK);
    ASSERT_EQ(control_->AddParam(Bstr("Extra").Get(), Bstr("a=b;c%").Get(), &stored), S_OK);
    // Sealed values set through the properties reach the twin unsealed, as kCopied shows with
    // "ProgName=Game".
    ASSERT_EQ(control_->put_ProgName(Bstr(Sealed("Game", " ")).Get()), S_OK);
    // The group "Grp" appears nowhere in kCopied, so the twin receives "Grouped" without its
    // section.
    ASSERT_EQ(control_->NewAddParam(Bstr("Grp").Get(), Bstr("Grouped").Get(), Bstr(u8"자르보").Get(), &stored), S_OK);
    ASSERT_EQ(control_->put_AvatarURL(Bstr(Sealed("http://a.example/a.htm")).Get()), S_OK);
    ASSERT_EQ(control_->put_UpdateURL(Bstr(Sealed("http://u.example/")).Get()), S_OK);
    ASSERT_EQ(control_->put_CpCookie(Bstr("c").Get()), S_OK);
    // UserPWD is absent from kCopied, so it is not copied to the twin.
    ASSERT_EQ(control_->put_UserPWD(Bstr("secret").Get()), S_OK);
    ASSERT_EQ(control_->put_ServIP(Bstr("10.0.0.1").Get()), S_OK);
    // An empty value is still copied, as "ServPort=".
    ASSERT_EQ(control_->put_ServPort(Bstr("").Get()), S_OK);
    ASSERT_EQ(control_->AddParam(Bstr("RunMode").Get(), Bstr("2").Get(), &stored), S_OK);
  }

  void RunGame(IStarterTwinSource& twins, IStarterNotice& notice) {
    // RunGameWith takes the twin source and the notice as parameters. This lets the tests stand in
    // for the elevated object and for the message shown to the player.
    static_cast<CZarvoStarter*>(control_.Get())->RunGameWith(twins, notice);
  }

  static HMODULE module_;
  TComPtr<IZarvoStarter> control_;
};

HMODULE GameStartTest::module_ = nullptr;

// The pairs FillAsAPage leaves, in the order the twin must receive them.
const std::vector<std::string> kCopied = {
    "AddParam RunMode=2",
    "AddParam Extra=a=b;c%",
    "AddParam ProgName=Game",
    u8"AddParam Grouped=자르보",
    "AddParam AvatarURL=http://a.example/a.htm",
    "AddParam UpdateURL=http://u.example/",
    "AddParam CpCookie=c",
    "AddParam ServIP=10.0.0.1",
    "AddParam ServPort=",
};

TEST_F(GameStartTest, TwinGetsEveryParameterUnsealedInTheOrderFirstSetThenStarts) {
  FillAsAPage();
  CRecordingTwin twin;
  CFixedTwinSource twins(&twin);
  CRecordingNotice notice;
  RunGame(twins, notice);
  std::vector<std::string> expected = kCopied;
  expected.push_back("RunGameByAdmin");
  EXPECT_EQ(twin.calls, expected);
  EXPECT_TRUE(notice.texts.empty());
  // A count of one means RunGame released every reference it took to the twin.
  EXPECT_EQ(twin.references, 1u) << "the twin is released";

  twin.calls.clear();
  RunGame(twins, notice);
  EXPECT_EQ(twin.calls, expected) << "a second RunGame makes a second twin and starts again";
  // Each RunGame asks the source for a new twin, so two starts make two creations.
  EXPECT_EQ(twins.created, 2);
}

TEST_F(GameStartTest, FailuresOfTheTwinAreShownWithTheirResult) {
  struct Case {
    const char* label;
    HRESULT create_result;
    std::wstring refuse;
    HRESULT add_failure;
    HRESULT run_result;
    size_t pairs_copied;
    bool ran;
    std::string message;
  };
  // pairs_copied counts every AddParam the twin saw, including the one that failed. ProgName is
  // the third pair, so a refusal there records 3 calls. An add_failure fails on the first pair,
  // which records 1. Each message carries the failing HRESULT in hex.
  const Case cases[] = {
      {"elevation refused", HRESULT_FROM_WIN32(ERROR_CANCELLED), L"", S_OK, S_OK, 0, false,
       "Failed to elevate IL(0x800704c7)"},
      {"a pair refused", S_OK, L"ProgName", S_OK, S_OK, 3, false, "Failed to run elevated object (0x80004005)"},
      {"the twin went away", S_OK, L"", RPC_E_DISCONNECTED, S_OK, 1, false,
       "Failed to run elevated object (0x80010108)"},
      {"the twin found a parameter missing", S_OK, L"", S_OK, E_HANDLE, kCopied.size(), true,
       "Failed to run elevated object (0x80070006)"},
  };
  FillAsAPage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CRecordingTwin twin;
    twin.refuse_name = c.refuse;
    twin.add_failure = c.add_failure;
    twin.run_result = c.run_result;
    CFixedTwinSource twins(&twin, c.create_result);
    CRecordingNotice notice;
    RunGame(twins, notice);
    // The twin's calls must be exactly the first pairs_copied entries, followed by the start only
    // when the twin ran.
    std::vector<std::string> expected(kCopied.begin(), kCopied.begin() + c.pairs_copied);
    if (c.ran) expected.push_back("RunGameByAdmin");
    EXPECT_EQ(twin.calls, expected);
    EXPECT_EQ(notice.texts, std::vector<std::string>{c.message});
    EXPECT_EQ(twin.references, 1u);
  }
}

TEST_F(GameStartTest, MissingParametersStopTheStartBeforeAnyTwin) {
  short stored = 0;
  // With only RunMode set, the required parameters are missing. No twin is created, and the notice
  // holds the shortage text in CP949.
  ASSERT_EQ(control_->AddParam(Bstr("RunMode").Get(), Bstr("1").Get(), &stored), S_OK);
  CRecordingTwin twin;
  CFixedTwinSource twins(&twin);
  CRecordingNotice notice;
  RunGame(twins, notice);
  EXPECT_EQ(twins.created, 0);
  EXPECT_EQ(notice.texts, std::vector<std::string>{zve2e::ToCp949(u8"실행 인자가 부족합니다")});
}

}  // namespace
}  // namespace zvstartertest
