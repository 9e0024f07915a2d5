// The control driven by JScript pages under cscript, as a browser page drives it: members by
// name, sealed and plain properties, a hostile page, and RunGame's checks with its messages.
#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "starter_test_support.h"
#include "ui_driver_client.h"
#include "wizard_bench.h"

namespace zvstartertest {
namespace {

constexpr char kErrorCaption[] = "Error";
constexpr int kMessageTextId = 65535;  // the static control that holds a message box's text
// The text of the message RunGame shows when a required parameter is missing; it is compared with
// the text the UI driver reads from each box, so both sides are UTF-8.
const char kMissingParamsText[] = u8"실행 인자가 부족합니다";

// Registers the control once for the whole suite and unregisters it at the end. After each test,
// whether it passed or not, any ZVUpdate26.exe still running is ended so the next test starts with
// no wizard process.
class PageScriptTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(Regsvr32(false), 0); }
  static void TearDownTestSuite() { Regsvr32(true); }
  void TearDown() override { EndProcessesNamed("ZVUpdate26.exe"); }

  // The environment of a page that could start the update wizard by its bare name.
  static zve2e::CChildEnvironment UpdaterOnPath() {
    // GetEnvironmentVariableW returns 0 when PATH is unset. It returns the size it needs when that
    // is 8192 or more, so only a length between 1 and 8191 means the buffer holds the whole value.
    wchar_t path[8192];
    const DWORD length = GetEnvironmentVariableW(L"PATH", path, 8192);
    zve2e::CChildEnvironment environment;
    // The test's own directory comes first, so a bare name resolves there. When PATH is missing or
    // does not fit the buffer, the child sees only that directory.
    environment.Set("PATH", zve2e::Narrow(zve2e::OwnDirectory()) + ";" +
                                (length > 0 && length < 8192 ? zve2e::Narrow(path) : std::string()));
    return environment;
  }

  // Runs a page that shows messages; answers each with OK and returns their texts.
  static std::vector<std::string> RunAnswering(const std::string& body, size_t messages, long* exit_code,
                                               std::map<std::string, std::string>* shown = nullptr) {
    const zve2e::CChildEnvironment environment = UpdaterOnPath();
    CPageScript page(body);
    std::vector<std::string> texts;
    // When the page cannot start, no texts are returned and *exit_code is left as the caller set
    // it. The callers set -1, so their exit-code checks then fail.
    if (!page.Start(&environment)) return texts;
    zve2e::CUiDriver ui(page.pid());
    // Answers at most `messages` boxes and waits up to 30 s for each. It stops at the first box
    // that does not appear, so a page that shows fewer messages returns fewer texts and the
    // caller's comparison fails.
    for (size_t i = 0; i < messages; ++i) {
      const zve2e::UiWindow box = ui.ReadDialog(kErrorCaption, 30000);
      if (!box.found()) break;
      // The text is read before OK is pressed, because pressing closes the box.
      texts.push_back(box.Text(kMessageTextId));
      EXPECT_EQ(ui.Press(kErrorCaption, "ok"), 0);
    }
    // A message beyond the expected ones would keep the page from ending.
    *exit_code = page.Wait(60000);
    // The shown values are only taken once the page has ended, so they include everything the page
    // showed.
    if (shown != nullptr) *shown = page.Shown();
    return texts;
  }
};

// Builds one JScript statement, "<target> = <JsString(value)>;" plus a newline, which is the way a
// page sets a property.
std::string Assign(const std::string& target, const std::string& value) {
  return target + " = " + JsString(value) + ";\n";
}

TEST_F(PageScriptTest, MembersByNameStoreSealedAndPlainValuesAsTheirKindsSay) {
  const std::string game = "Zarvo Game";
  const std::string korean = u8"자르보 게임 50%=;";
  // The separators used here ("+", "%2B", " " and Sealed's default) cover each form a sealed value
  // can take.
  const std::string sealed_game = Sealed(game, "+");
  std::string body;
  // Sealed properties, in every separator form, and a plain text refused by one of them.
  body += Assign("starter.ProgName", sealed_game) + "show('prog', starter.ProgName);\n";
  // Assigning plain text to a sealed property is refused and the sealed value stays: the expected
  // "prog_after_plain" is still the game name.
  body += Assign("starter.ProgName", game) + "show('prog_after_plain', starter.ProgName);\n";
  body += Assign("starter.AvatarURL", Sealed("http://a.example/x.htm", "%2B"));
  body += Assign("starter.DownURL", Sealed("http://d.example/", " "));
  body += Assign("starter.RunMode", Sealed("1"));
  // The sealed value carries CP949 bytes, but the page must read back the same text as the UTF-8
  // original.
  body += Assign("starter.UpdateURL", Sealed(zve2e::ToCp949(korean)));
  body +=
      "show('avatar', starter.AvatarURL); show('down', starter.DownURL); show('mode', starter.RunMode);\n"
      "show('update', starter.UpdateURL);\n";
  // Plain properties.
  const std::vector<std::string> plain = {"AuthCookie", "DataCookie", "CpCookie", "ServIP",
                                          "ServPort",   "SpareParam", "UrlHost",  "InstallParam"};
  // Each plain property must read back exactly what was assigned; for example, AuthCookie gets
  // "v-AuthCookie" back.
  for (const std::string& name : plain)
    body += Assign("starter." + name, "v-" + name) + "show('" + name + "', starter." + name + ");\n";
  // A number assigned to ServPort comes back as the string "9000", not as a number.
  body += "starter.ServPort = 9000; show('port_number', starter.ServPort);\n";
  // Inert properties.
  for (const char* name : {"UserID", "UserPWD", "Version"}) {
    // UserID, UserPWD and Version accept an assignment without an error, but both the property and
    // GetParam then read as empty.
    body += std::string("starter.") + name + " = 'secret'; show('" + name + "', starter." + name + "); show('" + name +
            "_param', starter.GetParam('" + name + "'));\n";
  }
  // Methods.
  body +=
      "show('add', starter.AddParam('ProgName', " + JsString(sealed_game) +
      "));\n"
      "show('prog_by_add', starter.ProgName);\n"
      "show('add_blank', starter.AddParam('   ', 'x'));\n"
      "var long = ''; for (var i = 0; i < 4097; i++) long += 'x';\n"
      "show('add_4097', starter.AddParam('Long', long)); show('add_4096', starter.AddParam('Long', long.substr(1)));\n"
      "show('long_length', starter.GetParam('Long').length);\n"
      "show('new_add', starter.NewAddParam('Grp', 'Shared', 'grouped'));\n"
      "show('shared', starter.GetParam('Shared')); show('new_get', starter.NewGetParam('Grp', 'Shared'));\n"
      "show('new_get_other', starter.NewGetParam('Other', 'Shared'));\n"
      "show('add_korean', starter.AddParam('Title', " +
      JsString(korean) +
      "));\n"
      "show('korean', starter.GetParam('Title'));\n"
      "show('absent', starter.GetParam('Absent'));\n"
      "show('add_empty', starter.AddParam('Empty', '')); show('empty', starter.GetParam('Empty'));\n";

  // AddParam returns 1 when it stores a pair and 0 when it refuses one. A blank name is refused. A
  // 4097-character value is refused, while 4096 characters are stored and read back whole.
  // AddParam('ProgName') stores the sealed text as it is (prog_by_add equals sealed_game, not the
  // game name). A NewAddParam group's value is also visible through GetParam, but not under
  // another group. An absent name and an empty value both read back as "".
  const PageRun run = RunPage(body);
  // A nonzero exit code means the script host stopped on an error; its output is printed to
  // explain why.
  ASSERT_EQ(run.exit_code, 0) << run.output;
  // A string shows as ShownString(text), and a number shows as "number:N".
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"prog", ShownString(game)},
      {"prog_after_plain", ShownString(game)},
      {"avatar", ShownString("http://a.example/x.htm")},
      {"down", ShownString("http://d.example/")},
      {"mode", ShownString("1")},
      {"update", ShownString(korean)},
      {"AuthCookie", ShownString("v-AuthCookie")},
      {"DataCookie", ShownString("v-DataCookie")},
      {"CpCookie", ShownString("v-CpCookie")},
      {"ServIP", ShownString("v-ServIP")},
      {"ServPort", ShownString("v-ServPort")},
      {"SpareParam", ShownString("v-SpareParam")},
      {"UrlHost", ShownString("v-UrlHost")},
      {"InstallParam", ShownString("v-InstallParam")},
      {"port_number", ShownString("9000")},
      {"UserID", ShownString("")},
      {"UserID_param", ShownString("")},
      {"UserPWD", ShownString("")},
      {"UserPWD_param", ShownString("")},
      {"Version", ShownString("")},
      {"Version_param", ShownString("")},
      {"add", "number:1"},
      {"prog_by_add", ShownString(sealed_game)},
      {"add_blank", "number:0"},
      {"add_4097", "number:0"},
      {"add_4096", "number:1"},
      {"long_length", "number:4096"},
      {"new_add", "number:1"},
      {"shared", ShownString("grouped")},
      {"new_get", ShownString("grouped")},
      {"new_get_other", ShownString("")},
      {"add_korean", "number:1"},
      {"korean", ShownString(korean)},
      {"absent", ShownString("")},
      {"add_empty", "number:1"},
      {"empty", ShownString("")},
  };
  for (const auto& item : expected) {
    const auto it = run.shown.find(item.first);
    // The test ends at the first key the page never showed, and prints the page's output.
    ASSERT_NE(it, run.shown.end()) << item.first << "\n" << run.output;
    EXPECT_EQ(it->second, item.second) << item.first;
  }
}

TEST_F(PageScriptTest, HostilePageNeverBringsDownItsHost) {
  // Doubling from 'x' twenty times gives 1048576 characters. The page passes each wrong-typed
  // value to every member and counts the exceptions it catches. Then it stores 10000 pairs, whose
  // return values must add up to 10000, and calls RunGame twice with no required parameter set.
  // Reaching 'survived' proves the host lasted through all of it.
  const std::string body =
      "var bad = [null, undefined, 12, 3.5, true, {}, [1, 2], function () {}, new Date(0)];\n"
      "var huge = 'x'; while (huge.length < 1048576) huge += huge;\n"
      "var thrown = 0;\n"
      "function attempt(f) { try { f(); } catch (e) { thrown++; } }\n"
      "for (var i = 0; i < bad.length; i++) {\n"
      "  var v = bad[i];\n"
      "  attempt(function () { starter.AddParam(v, 'x'); });\n"
      "  attempt(function () { starter.AddParam('n', v); });\n"
      "  attempt(function () { starter.NewAddParam(v, 'n', 'x'); });\n"
      "  attempt(function () { starter.GetParam(v); });\n"
      "  attempt(function () { starter.NewGetParam(v, 'n'); });\n"
      "  attempt(function () { starter.ProgName = v; });\n"
      "  attempt(function () { starter.ServIP = v; });\n"
      "  attempt(function () { starter.UserPWD = v; });\n"
      "  attempt(function () { starter.AddParam(); });\n"
      "}\n"
      "attempt(function () { show('huge_add', starter.AddParam('Huge', huge)); });\n"
      "attempt(function () { starter.AddParam(huge, 'x'); });\n"
      "attempt(function () { starter.NewAddParam(huge, huge, huge); });\n"
      "attempt(function () { starter.AvatarURL = huge; starter.AuthCookie = huge; });\n"
      "attempt(function () { starter.GetParam(huge); });\n"
      "var stored = 0;\n"
      "for (var i = 0; i < 10000; i++) stored += starter.AddParam('P' + i, 'v' + i);\n"
      "show('many', stored); show('many_last', starter.GetParam('P9999'));\n"
      "starter.RunGame(); starter.RunGame();\n"
      "show('survived', 'yes');\n";
  // Starts at -1 so that a page which never started cannot pass the exit-code check.
  long exit_code = -1;
  std::map<std::string, std::string> shown;
  // Two messages are expected, one for each RunGame call.
  const std::vector<std::string> messages = RunAnswering(body, 2, &exit_code, &shown);
  EXPECT_EQ(messages, std::vector<std::string>(2, kMissingParamsText)) << "both starts are refused";
  EXPECT_EQ(exit_code, 0);
  // A value of about one million characters is refused, in line with the 4096-character limit
  // tested above.
  EXPECT_EQ(shown["huge_add"], "number:0");
  EXPECT_EQ(shown["many"], "number:10000");
  EXPECT_EQ(shown["many_last"], ShownString("v9999"));
  EXPECT_EQ(shown["survived"], ShownString("yes"));
  EXPECT_TRUE(ProcessesNamed("ZVUpdate26.exe").empty());
}

// Every required parameter but those left out, set as a page sets them.
std::string RequiredParams(const std::vector<std::string>& left_out) {
  // Four sealed properties and five plain ones. ServPort is given as the string "9000".
  const std::vector<std::pair<std::string, std::string>> params = {
      {"RunMode", Assign("starter.RunMode", Sealed("1"))},
      {"AvatarURL", Assign("starter.AvatarURL", Sealed("http://a.example/a.htm"))},
      {"UpdateURL", Assign("starter.UpdateURL", Sealed("http://u.example/"))},
      {"ProgName", Assign("starter.ProgName", Sealed("Game"))},
      {"AuthCookie", Assign("starter.AuthCookie", "a")},
      {"DataCookie", Assign("starter.DataCookie", "d")},
      {"CpCookie", Assign("starter.CpCookie", "c")},
      {"ServIP", Assign("starter.ServIP", "10.0.0.1")},
      {"ServPort", Assign("starter.ServPort", "9000")},
  };
  std::string body;
  for (const auto& param : params) {
    bool skip = false;
    // A parameter is skipped when its name appears in left_out; for example, {"ServPort"} leaves
    // eight assignments.
    for (const std::string& name : left_out) skip = skip || name == param.first;
    if (!skip) body += param.second;
  }
  return body;
}

// What binding the elevation moniker for the class gives here. Wine has no such moniker: it
// reads the name as a file's and fails.
HRESULT ElevationBindingResult() {
  // When COM cannot start, S_OK is returned, so the caller's check that binding failed stops the
  // test instead of guessing the result.
  if (FAILED(CoInitialize(nullptr))) return S_OK;
  IUnknown* object = nullptr;
  const HRESULT hr = CoGetObject(L"Elevation:Administrator!new:{6C3E9A41-2F7B-4D18-9E05-B1A47C2D8F63}", nullptr,
                                 IID_IUnknown, reinterpret_cast<void**>(&object));
  // Releases the object in case binding did succeed.
  if (object != nullptr) object->Release();
  CoUninitialize();
  return hr;
}

TEST_F(PageScriptTest, RunGameChecksTheParametersThenTriesTheElevatedTwin) {
  // Measured first, so that the expected message holds the same HRESULT the control gets when it
  // tries the same binding.
  const HRESULT binding = ElevationBindingResult();
  ASSERT_TRUE(FAILED(binding)) << "this system could elevate";
  char elevation_failure[64];
  // Formats the result as eight hex digits; for example, 0x80070002 gives "Failed to elevate
  // IL(0x80070002)". The 64-byte buffer holds that with room to spare.
  std::snprintf(elevation_failure, sizeof(elevation_failure), "Failed to elevate IL(0x%lx)",
                static_cast<unsigned long>(binding));
  struct Case {
    const char* label;
    std::vector<std::string> left_out;
    std::string message;
  };
  // Leaving out every cookie, or only the port, stops RunGame at its parameter check. With only
  // CpCookie present the check passes, so RunGame goes on to elevation, which fails on this
  // system.
  const Case cases[] = {
      {"no cookie", {"AuthCookie", "DataCookie", "CpCookie"}, kMissingParamsText},
      {"no server port", {"ServPort"}, kMissingParamsText},
      {"only the cp cookie", {"AuthCookie", "DataCookie"}, elevation_failure},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    long exit_code = -1;
    std::map<std::string, std::string> shown;
    const std::vector<std::string> messages = RunAnswering(
        RequiredParams(c.left_out) + "starter.RunGame(); show('returned', 'yes');\n", 1, &exit_code, &shown);
    EXPECT_EQ(messages, std::vector<std::string>{c.message});
    EXPECT_EQ(exit_code, 0);
    // RunGame reports the failure only through the message box and does not throw, so the page
    // goes on and shows 'returned'.
    EXPECT_EQ(shown["returned"], ShownString("yes")) << "RunGame reports nothing to the page";
    EXPECT_TRUE(ProcessesNamed("ZVUpdate26.exe").empty()) << "nothing was started";
  }
}

TEST_F(PageScriptTest, RunGameByAdminWithAParameterMissingFailsWithoutAMessage) {
  long exit_code = -1;
  std::map<std::string, std::string> shown;
  const std::vector<std::string> messages = RunAnswering(
      RequiredParams({"ProgName"}) +
          "try { starter.RunGameByAdmin(); show('error', 'none'); } catch (e) { show('error', e.number >>> 0); }\n",
      0, &exit_code, &shown);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(exit_code, 0);
  EXPECT_EQ(shown["error"], "number:" + std::to_string(0x80070006u)) << "E_HANDLE";
  EXPECT_TRUE(ProcessesNamed("ZVUpdate26.exe").empty());
}

}  // namespace
}  // namespace zvstartertest
