// What the update wizard checks before its dialog: the run parameters over each carrier, the
// required names, the two addresses, and the browser it names for the run wizard.
#include "update_wizard_e2e.h"

namespace zve2e {
namespace {

using StartupTest = CUpdateWizardTest;

// Describes a start the wizard must refuse. It holds the carrier, the parameters (environment
// carrier) or the text (clipboard carrier), and the message and code name that the single box must
// show.
struct RefusedStart {
  const char* label;
  LaunchCarrier carrier;
  ParamList params;
  std::string clipboard_text;
  const char* message;
  const char* code;
};

// Printing only the label makes gtest name the failing case instead of dumping the struct's bytes.
void PrintTo(const RefusedStart& c, std::ostream* os) { *os << c.label; }

class RefusedStartTest : public CUpdateWizardTest, public ::testing::WithParamInterface<RefusedStart> {};

TEST_P(RefusedStartTest, ShowsOneMessageWithItsCode) {
  const RefusedStart& c = GetParam();
  ASSERT_TRUE(PlaceRunWizard(FakeWizardVariant::kCurrent));
  // The mark is taken before Start, so Since() holds only this run's requests. Being empty, it
  // shows the refusal comes before any fetch.
  const CLogMark mark = CLogMark::AccessLog();
  Start(c.params, c.carrier, std::string(), std::string(), c.clipboard_text);
  // AnswerMessage presses the box's OK, and the refused run then still ends with exit code 0.
  EXPECT_EQ(AnswerMessage(kWizardTitle), WithCodeLine(c.message, c.code));
  EXPECT_EQ(WaitForEnd(), 0);
  EXPECT_TRUE(WizardRuns().empty());
  EXPECT_TRUE(mark.Since().empty()) << "nothing reaches the servers";
}

std::string ScriptUrl() { return GetSiteCase(SiteCase::kCurrent).script_url; }

// "http://<first patch host>:30109/" of the site's script URL.
std::string PatchBase() {
  const std::string url = ScriptUrl();
  return url.substr(0, url.find('/', std::string("http://").size()) + 1);
}

// The cookie domain without its leading dot, as a host.
std::string BareDomain() { return std::string(kSiteCookieDomain).substr(1); }

std::vector<RefusedStart> RefusedStarts() {
  // Each environment case changes or removes one parameter of this valid set, so only that
  // parameter can cause the refusal.
  const ParamList good = SiteParams(SiteCase::kCurrent);
  const std::string base = PatchBase();
  return {
      {"no_argument", LaunchCarrier::kNoArgument, good, "", kBadParametersText, "INVALID_KEY"},
      {"wrong_key", LaunchCarrier::kWrongKey, good, "", kBadParametersText, "FAIL_LOAD_CBDATA"},
      {"no_program_name", LaunchCarrier::kEnvironment, WithoutParam(good, "ProgName"), "", kBadParametersText,
       "NOT_ENOUGH_RUNPARAM"},
      {"no_run_mode", LaunchCarrier::kEnvironment, WithoutParam(good, "RunMode"), "", kBadParametersText,
       "NOT_ENOUGH_RUNPARAM"},
      {"script_elsewhere", LaunchCarrier::kEnvironment,
       WithParam(good, "AvatarURL", "http://evil.example:30109/e2e/current/ZVUpdate.htm"), "", kBadUrlText,
       "INVALID_URL"},
      {"script_shorter_than_base", LaunchCarrier::kEnvironment,
       WithParam(good, "AvatarURL", base.substr(0, base.size() - 1)), "", kBadUrlText, "INVALID_URL"},
      {"update_bare_domain", LaunchCarrier::kEnvironment,
       WithParam(good, "UpdateURL", "http://" + BareDomain() + "/update.htm"), "", kBadUrlText, "INVALID_URL"},
      {"update_suffix_twice", LaunchCarrier::kEnvironment,
       WithParam(good, "UpdateURL", "http://www" + std::string(kSiteCookieDomain) + kSiteCookieDomain + "/"), "",
       kBadUrlText, "INVALID_URL"},
      {"update_missing", LaunchCarrier::kEnvironment, WithoutParam(good, "UpdateURL"), "", kBadUrlText,
       "INVALID_URL"},
      // The legacy clipboard carrier: five positional markers are not enough.
      {"clipboard_five_markers", LaunchCarrier::kClipboard, {},
       "[#1]1[#2]" + std::string(kSiteProgramName) + "[#3]" + ScriptUrl() + "[#4]" + kSiteUpdateUrl + "[#5]run",
       kBadParametersText, "NOT_EXIST_CBDATA"},
      {"clipboard_broken_tag", LaunchCarrier::kClipboard, {}, "<RunMode>1</RunMode><ProgName>x", kBadParametersText,
       "INVALID_CB_FORMAT"},
  };
}

// Cases are named after their labels, which gtest requires to be unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedStartTest, ::testing::ValuesIn(RefusedStarts()),
                         [](const ::testing::TestParamInfo<RefusedStart>& info) {
                           return std::string(info.param.label);
                         });

// Describes a start the wizard must accept, and the parameters the run wizard must then receive.
struct AcceptedStart {
  const char* label;
  LaunchCarrier carrier;
  ParamList params;          // of the launcher (environment carrier)
  std::string clipboard_text;
  ParamList expected;        // what the run wizard receives besides "BrowserName"
};

void PrintTo(const AcceptedStart& c, std::ostream* os) { *os << c.label; }

class AcceptedStartTest : public CUpdateWizardTest, public ::testing::WithParamInterface<AcceptedStart> {};

TEST_P(AcceptedStartTest, HandsEveryParameterToTheRunWizard) {
  const AcceptedStart& c = GetParam();
  ASSERT_TRUE(PlaceRunWizard(FakeWizardVariant::kCurrent));
  Start(c.params, c.carrier, std::string(), std::string(), c.clipboard_text);
  EXPECT_EQ(WaitForEnd(), 0) << run().Output();
  // Waits for one run to log and end; the run wizard is a separate process.
  const std::vector<FakeWizardRun> runs = WaitForWizardRuns(1);
  ASSERT_EQ(runs.size(), 1u);
  // Holds for the clipboard cases too: whatever carrier started the update wizard, it hands over
  // through the environment carrier.
  EXPECT_EQ(runs[0].load_result, 0) << "the run wizard always gets the environment carrier";
  // ReceivedParams compares names without regard to case and leaves BrowserName aside.
  EXPECT_TRUE(ReceivedParams(runs[0], c.expected));
}

std::vector<AcceptedStart> AcceptedStarts() {
  const ParamList good = SiteParams(SiteCase::kCurrent);
  // The host "a.b" sits under the cookie domain and is accepted, unlike the bare domain and the
  // doubled suffix.
  const ParamList subdomain = WithParam(good, "UpdateURL", "http://a.b" + std::string(kSiteCookieDomain) + "/u");
  const std::string script = ScriptUrl();
  // Has leading whitespace, a line break between elements, and an empty element that does not
  // appear in expected. GameTitle is given as CP949 bytes.
  const std::string tag_text = "\r\n <RunMode>1</RunMode>\n<ProgName>" + std::string(kSiteProgramName) +
                               "</ProgName><Empty></Empty><AvatarURL>" + script + "</AvatarURL><UpdateURL>" +
                               kSiteUpdateUrl + "</UpdateURL><GameTitle>" + ToCp949(u8"자르보 게임") +
                               "</GameTitle>";
  // Spaces around each value are trimmed, while "run string" keeps its inner space. The six
  // markers map to the six fixed names in expected.
  const std::string positional = "[#1] 1 [#2] " + std::string(kSiteProgramName) + " [#3] " + script + " [#4] " +
                                 kSiteUpdateUrl + " [#5] run string [#6] " + ToCp949(u8"설치 값");
  return {
      {"update_subdomain", LaunchCarrier::kEnvironment, subdomain, "", subdomain},
      {"clipboard_tag_form", LaunchCarrier::kClipboard, {}, tag_text,
       {{"RunMode", "1"},
        {"ProgName", kSiteProgramName},
        {"AvatarURL", script},
        {"UpdateURL", kSiteUpdateUrl},
        {"GameTitle", ToCp949(u8"자르보 게임")}}},
      {"clipboard_positional_form", LaunchCarrier::kClipboard, {}, positional,
       {{"RunMode", "1"},
        {"ProgName", kSiteProgramName},
        {"AvatarURL", script},
        {"UpdateURL", kSiteUpdateUrl},
        {"RunString", "run string"},
        {"InstallParam", ToCp949(u8"설치 값")}}},
  };
}

INSTANTIATE_TEST_SUITE_P(Cases, AcceptedStartTest, ::testing::ValuesIn(AcceptedStarts()),
                         [](const ::testing::TestParamInfo<AcceptedStart>& info) {
                           return std::string(info.param.label);
                         });

// The built-in browser's version as the registry holds it.
std::string BuiltInBrowserVersion() {
  HKEY key = nullptr;
  // If the key cannot be opened, the empty result fails the ASSERT_FALSE in the test below.
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Internet Explorer", 0, KEY_READ, &key) !=
      ERROR_SUCCESS) {
    return std::string();
  }
  std::string version;
  // Prefers svcVersion and falls back to Version; the first REG_SZ value found wins.
  for (const char* name : {"svcVersion", "Version"}) {
    char value[256] = {};
    // The array is zero-filled and one byte is held back, so a value stored without a terminator
    // still ends in NUL.
    DWORD size = sizeof(value) - 1;
    DWORD type = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS &&
        type == REG_SZ) {
      version = value;
      break;
    }
  }
  // The key is closed whether or not a value was found.
  RegCloseKey(key);
  return version;
}

TEST_F(StartupTest, BrowserIsNamedAfterTheParentProgram) {
  CScratchFolder folder("zv_browser_parents");
  // The launcher copy sits in a "surrogate\dllhost" folder. Each case pairs a launcher with the
  // BrowserName its run must produce.
  ASSERT_TRUE(folder.MakeFolder("surrogate\\dllhost"));
  const std::string surrogate = folder.Path("surrogate\\dllhost\\zv_paramlauncher.exe");
  ASSERT_TRUE(CopyFileTo(Narrow(OwnDirectory()) + "zv_paramlauncher.exe", surrogate));
  const std::string ie_version = BuiltInBrowserVersion();
  ASSERT_FALSE(ie_version.empty()) << "the prefix names no built-in browser version";
  const struct {
    std::string launcher;
    std::string browser;
  } cases[] = {
      {Narrow(OwnDirectory()) + "browser.exe", "browser 10.0.1"},
      {surrogate, "IE " + ie_version},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.launcher);
    // Each round begins with a freshly placed current run wizard.
    RemoveRunWizardFolder();
    ASSERT_TRUE(PlaceRunWizard(FakeWizardVariant::kCurrent));
    // The log keeps the earlier round's run, so the wait targets one more run than already logged.
    const size_t before = WizardRuns().size();
    Start(SiteParams(SiteCase::kCurrent), LaunchCarrier::kEnvironment, std::string(), c.launcher);
    EXPECT_EQ(WaitForEnd(), 0);
    const std::vector<FakeWizardRun> runs = WaitForWizardRuns(before + 1);
    ASSERT_EQ(runs.size(), before + 1);
    // Asserted before the dereference below, which would fail on null.
    ASSERT_NE(runs.back().Param("BrowserName"), nullptr);
    EXPECT_EQ(*runs.back().Param("BrowserName"), c.browser);
  }
}

}  // namespace
}  // namespace zve2e
