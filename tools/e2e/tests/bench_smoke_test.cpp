// The end-to-end bench under Wine, before any program uses it: WinInet in a child process
// reaches the portal's host names through the bench's proxy with its cookies, the servers
// log what they receive, the faulty archives fail as they should, and the launcher hands
// parameters to the fake run wizards over every carrier.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "bench_servers.h"
#include "e2e_site.h"
#include "e2e_support.h"
#include "record_file.h"
#include "wizard_bench.h"

namespace zve2e {
namespace {

// A bound on one fetch child; it exceeds the longest read a case allows below, a 1500 ms time-out
// plus an 8000 ms margin.
constexpr DWORD kFetchTimeoutMs = 30000;
constexpr DWORD kProgramTimeoutMs = 20000;
// WinInet's failure to reach a server, and a socket's receive time-out.
constexpr int kCannotConnect = 12029;
constexpr int kSocketTimedOut = 10060;

// exit_code and elapsed_ms start at -1 so a child that reported nothing is told apart from real
// results; output keeps the raw records for failure messages.
struct FetchResult {
  long exit_code = -1;
  int status = 0;
  std::string body;
  std::string error_stage;
  int error_code = 0;
  long elapsed_ms = -1;
  std::string output;
};

// One GET by zv_e2e_fetch in a child with this environment.
FetchResult Fetch(const std::vector<std::string>& arguments, const CChildEnvironment& environment) {
  // Each argument is quoted on its own so cookie texts with blanks and ';' reach the child's argv
  // unchanged.
  std::wstring command = QuoteArgument(OwnDirectory() + L"zv_e2e_fetch.exe");
  for (const std::string& argument : arguments) command += L" " + QuoteArgument(Widen(argument));
  FetchResult result;
  result.exit_code = RunAndCapture(command, kFetchTimeoutMs, &result.output, &environment);
  std::vector<Record> records;
  // The parse result is ignored, so records before a malformed one still count; a tag that appears
  // twice keeps its last value.
  ParseRecords(result.output, &records);
  for (const Record& record : records) {
    if (record.tag == "status") result.status = std::atoi(record.Field(0).c_str());
    if (record.tag == "body") result.body = record.Field(0);
    if (record.tag == "elapsed") result.elapsed_ms = std::atol(record.Field(0).c_str());
    if (record.tag == "error") {
      result.error_stage = record.Field(0);
      result.error_code = std::atoi(record.Field(1).c_str());
    }
  }
  return result;
}

// Only http_proxy is set; per the test below, the child's WinInet takes its proxy from the
// environment passed to CreateProcess.
CChildEnvironment ProxyEnvironment(const std::string& proxy) {
  CChildEnvironment environment;
  environment.Set("http_proxy", proxy);
  return environment;
}

// "host" of "http://host:port/path".
std::string HostOf(const std::string& url) {
  const size_t start = url.find("://") + 3;
  return url.substr(start, url.find_first_of(":/", start) - start);
}

std::string SiteFile(const std::string& relative) { return ReadFileBytes(SitePath(relative)); }

class BenchSmokeTest : public ::testing::Test {
 protected:
  // An assertion in SetUp ends the test before its body, so a missing server fails at once instead
  // of through fetch time-outs.
  void SetUp() override {
    ASSERT_TRUE(Servers().running()) << "the bench's servers are not running (ZV_E2E_SERVERS)";
  }
};

// ---- WinInet through the proxy ------------------------------------------------------------

TEST_F(BenchSmokeTest, ScriptRequestReachesItsHostThroughTheProxyWithThePortalCookies) {
  const SiteCaseInfo& current = GetSiteCase(SiteCase::kCurrent);
  // The domain attribute makes the cookies apply across the portal's domain, so they go to the
  // script host and not only to kSiteWebUrl.
  const std::string cookie_tail = std::string("; path=/; domain=") + kSiteCookieDomain;
  // The mark is taken before the fetch, so only requests made after it are read.
  const CLogMark mark = CLogMark::AccessLog();

  // The environment handed to CreateProcess is where the child's WinInet finds the proxy.
  const FetchResult fetched = Fetch({"--cookie", kSiteWebUrl, "SSOValidate=auth7K" + cookie_tail, "--cookie",
                                     kSiteWebUrl, "zarvo=data5Z" + cookie_tail, current.script_url},
                                    ProxyEnvironment(ProxyUrl()));
  ASSERT_EQ(fetched.exit_code, 0) << fetched.output;
  EXPECT_EQ(fetched.status, 200);
  EXPECT_EQ(fetched.body, SiteFile("patch\\e2e\\current\\ZVUpdate.htm"));
  // Matches the raw "cookie" record: the URL as a length-prefixed field, then "1:1", meaning
  // InternetSetCookieA succeeded.
  EXPECT_NE(fetched.output.find("cookie " + std::to_string(std::string(kSiteWebUrl).size()) + ":" + kSiteWebUrl +
                                " 1:1"),
            std::string::npos)
      << fetched.output;

  // Waits until the access log since the mark holds at least one request.
  const RequestList requests = mark.WaitFor([](const RequestList& r) { return !r.empty(); });
  ASSERT_EQ(requests.size(), 1u);
  const LoggedRequest& request = requests[0];
  // The block equals the named host, showing nginx routed the request by host name.
  EXPECT_EQ(request.block, HostOf(current.script_url)) << "the block named after the patch host answers";
  EXPECT_EQ(request.host, HostOf(current.script_url));
  EXPECT_EQ(request.uri, "/e2e/current/ZVUpdate.htm");
  EXPECT_EQ(request.status, 200);
  EXPECT_NE(request.cookie.find("SSOValidate=auth7K"), std::string::npos) << request.cookie;
  EXPECT_NE(request.cookie.find("zarvo=data5Z"), std::string::npos) << request.cookie;
  // The agent is the session name the probe passes to InternetOpenA.
  EXPECT_EQ(request.agent, "My Session");
}

TEST_F(BenchSmokeTest, AProxyWhereNothingListensLeavesEveryHostUnreachable) {
  const CLogMark mark = CLogMark::AccessLog();
  const FetchResult fetched =
      Fetch({GetSiteCase(SiteCase::kCurrent).script_url}, ProxyEnvironment(UnreachableProxyUrl()));
  EXPECT_EQ(fetched.exit_code, 1) << fetched.output;
  // The test expects the probe to reach the send stage, so the dead proxy shows up only when the
  // request is sent.
  EXPECT_EQ(fetched.error_stage, "send") << fetched.output;
  EXPECT_EQ(fetched.error_code, kCannotConnect) << fetched.output;
  // Nothing reached nginx.
  EXPECT_TRUE(mark.Since().empty());
}

TEST_F(BenchSmokeTest, StatisticsRequestReachesTheFaultServerAsSent) {
  // The "%20" stays encoded; Query() is compared with this exact text, so the fault server must
  // log the query as sent.
  const std::string query = std::string("GameCode=") + kSiteProgramName +
                            "&contentType=hashcheck&iReturnGridError=9999&strErrorFileName=Windows%206.1_(32)";
  const CLogMark faults = CLogMark::FaultLog();
  const CLogMark access = CLogMark::AccessLog();
  const FetchResult fetched = Fetch({std::string(kSiteStatisticsUrl) + "?" + query}, ProxyEnvironment(ProxyUrl()));
  EXPECT_EQ(fetched.status, 200) << fetched.output;

  // The fault server writes its line when a request arrives.
  const RequestList received = faults.WaitFor([](const RequestList& r) { return !r.empty(); });
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].block, "fault");
  EXPECT_EQ(received[0].host, kSiteStatisticsHost);
  EXPECT_EQ(received[0].Path(), "/e2e/statistics.asp");
  EXPECT_EQ(received[0].Query(), query);
  const RequestList answered = access.WaitFor([](const RequestList& r) { return !r.empty(); });
  ASSERT_EQ(answered.size(), 1u);
  // The same request shows in both logs: under the block "fault" in the fault server's log and
  // under the statistics host's block in nginx's log.
  EXPECT_EQ(answered[0].block, kSiteStatisticsHost);
}

// ---- archives -----------------------------------------------------------------------------

struct ArchiveCase {
  SiteCase id;
  const char* receive_timeout;  // set on the request; "0" leaves WinInet's own
  int status;
  size_t body_fraction;  // the body holds the archive's size / this (0: anything)
  int read_error;        // the read's error code, 0 when the body ends
};

// Lets gtest print a case by its site name.
void PrintTo(const ArchiveCase& c, std::ostream* os) { *os << GetSiteCase(c.id).name; }

class ArchiveServingTest : public BenchSmokeTest, public ::testing::WithParamInterface<ArchiveCase> {};

TEST_P(ArchiveServingTest, ServesTheArchiveWithItsFault) {
  const ArchiveCase& c = GetParam();
  const SiteCaseInfo& info = GetSiteCase(c.id);
  // Every case compares against current.zip, so each served body must be a prefix of that file.
  const std::string archive = SiteFile("files\\current.zip");
  const FetchResult fetched =
      Fetch({"--receive-timeout", c.receive_timeout, info.wizard_url}, ProxyEnvironment(ProxyUrl()));
  // Output is cut to 400 bytes because the body record holds the archive.
  EXPECT_EQ(fetched.status, c.status) << fetched.output.substr(0, 400);
  if (c.read_error != 0) {
    EXPECT_EQ(fetched.error_stage, "read") << fetched.output.substr(0, 400);
    EXPECT_EQ(fetched.error_code, c.read_error);
    // The receive time-out text doubles as the expected wait: "1500" requires elapsed in [1400,
    // 9500) ms.
    const long timeout_ms = std::atol(c.receive_timeout);
    EXPECT_GE(fetched.elapsed_ms, timeout_ms - 100);
    EXPECT_LT(fetched.elapsed_ms, timeout_ms + 8000);
  } else {
    EXPECT_EQ(fetched.exit_code, 0) << fetched.output.substr(0, 400);
  }
  // With body_fraction 2 and a 1000-byte archive, the body must be exactly 500 bytes, equal to the
  // archive's first 500.
  if (c.body_fraction != 0) {
    EXPECT_EQ(fetched.body.size(), archive.size() / c.body_fraction);
    EXPECT_EQ(fetched.body, archive.substr(0, fetched.body.size()));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArchiveServingTest,
    ::testing::Values(
        ArchiveCase{SiteCase::kCurrent, "0", 200, 1, 0},
        ArchiveCase{SiteCase::kTestServerArchive, "0", 200, 1, 0},
        ArchiveCase{SiteCase::kArchive404, "0", 404, 0, 0},
        // Under Wine the cut body simply ends: the reads succeed, only shorter.
        ArchiveCase{SiteCase::kArchiveCut, "0", 200, 2, 0},
        // Under Wine a stalled read waits for ever unless the request has a receive
        // time-out; with one, the read fails with the socket's time-out.
        ArchiveCase{SiteCase::kArchiveStall, "1500", 200, 0, kSocketTimedOut}),
    [](const ::testing::TestParamInfo<ArchiveCase>& info) {
      // Test names are the site case names.
      return std::string(GetSiteCase(info.param.id).name);
    });

// ---- the launcher and the fake run wizards ------------------------------------------------

const std::string kTagText = "<RunMode>2</RunMode><ProgName>ZarvoE2EGame</ProgName>";
const std::string kPositionalText = "[#1]2[#2]ZarvoE2EGame[#3]http://a.example/s.htm[#4]u[#5]r[#6]i";

// One way the launcher hands the parameters over, and what the fake wizard must then log.
struct CarrierCase {
  const char* label;
  LaunchCarrier carrier;
  bool quoted_program;  // as the update wizard hands over: the path in double quotes
  // Null leaves the launcher's clipboard text unset.
  const std::string* clipboard_text;
  size_t clipboard_piece;
  int load_result;       // -1: any failure
  int clipboard_result;  // -2: not read
  int carrier_left;      // environment carrier variables left after loading
};

void PrintTo(const CarrierCase& c, std::ostream* os) { *os << c.label; }

// Returns a sorted copy, to compare with the text form's name order.
ParamList Sorted(ParamList params) {
  std::sort(params.begin(), params.end());
  return params;
}

class CarrierTest : public BenchSmokeTest, public ::testing::WithParamInterface<CarrierCase> {};

TEST_P(CarrierTest, TheFakeWizardReportsWhatItReceived) {
  const CarrierCase& c = GetParam();
  // The values mix CP949 text, separator characters and raw bytes, so a carrier that re-encodes,
  // splits or trims them changes what the wizard logs.
  const ParamList params = {
      {"RunMode", "1"},
      {"GameTitle", ToCp949(u8"자르보 시험 게임 50%=반값;끝 \"따옴표\"")},
      {"Bytes", std::string("\x81\x41\xfe\xfe\x7f\x01 \t\r\n|<>[#1]", 17)},
  };
  // A fresh log per case, so Runs() sees only this launch.
  const CFakeWizardLog log;
  LaunchOptions options;
  options.program = FakeWizardFile(FakeWizardVariant::kCurrent);
  // The quoted path is the form the update wizard hands over.
  if (c.quoted_program) options.program = "\"" + options.program + "\"";
  options.params = params;
  options.carrier = c.carrier;
  if (c.clipboard_text != nullptr) options.clipboard_text = *c.clipboard_text;
  options.clipboard_piece = c.clipboard_piece;
  // The environment carries this log's path to the wizard.
  options.environment = BenchEnvironment(log.path());
  options.program_timeout_ms = kProgramTimeoutMs;

  CLauncherRun run;
  ASSERT_TRUE(run.Start(options)) << run.Output();
  EXPECT_EQ(run.start_result(), 0);
  EXPECT_EQ(run.WaitForProgram(kProgramTimeoutMs), 0) << run.Output();
  const std::vector<FakeWizardRun> runs = log.Runs();
  ASSERT_EQ(runs.size(), 1u) << run.Output();
  const FakeWizardRun& wizard = runs[0];
  EXPECT_EQ(wizard.variant, "current");
  // pid and parent tie the logged run to this launch, started directly by the launcher.
  EXPECT_EQ(wizard.pid, run.program_pid());
  EXPECT_EQ(wizard.parent, run.launcher_pid());
  EXPECT_NE(wizard.parent_path.find("zv_paramlauncher.exe"), std::string::npos) << wizard.parent_path;
  // Checked in every case: 0 after loads through the environment or clipboard carriers, 3 in the
  // failing cases.
  EXPECT_EQ(wizard.carrier_left, c.carrier_left) << "a failed load leaves the carrier for a fallback reader";

  if (c.load_result == 0) {
    EXPECT_EQ(wizard.load_result, 0);
    // The set travels in its text form, which lists names in order.
    EXPECT_EQ(wizard.params, Sorted(params));
    // The key must end the wizard's command line, that is, arrive as its last argument.
    EXPECT_EQ(wizard.command_line.substr(wizard.command_line.size() - wizard.key.size()), wizard.key);
  } else {
    EXPECT_NE(wizard.load_result, 0);
    // A case value of -1 accepts any non-zero code.
    if (c.load_result > 0) {
      EXPECT_EQ(wizard.load_result, c.load_result);
    }
    EXPECT_TRUE(wizard.params.empty());
  }
  // For the environment carrier the key is compared with itself, so only the other carriers check
  // it against the launcher's argument.
  EXPECT_EQ(wizard.key, c.carrier == LaunchCarrier::kEnvironment ? wizard.key : run.argument());
  // -2 means no clipboard record may appear.
  if (c.clipboard_result == -2) {
    EXPECT_FALSE(wizard.clipboard_read);
  } else {
    EXPECT_TRUE(wizard.clipboard_read);
    EXPECT_EQ(wizard.clipboard_result, c.clipboard_result);
    // The clipboard text is compared only when the read succeeded.
    if (c.clipboard_result == 0) {
      EXPECT_EQ(wizard.clipboard_text, *c.clipboard_text);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Carriers, CarrierTest,
    ::testing::Values(
        CarrierCase{"environment", LaunchCarrier::kEnvironment, false, nullptr, 0, 0, -2, 0},
        CarrierCase{"environment_quoted_path", LaunchCarrier::kEnvironment, true, nullptr, 0, 0, -2, 0},
        // No environment carrier: LoadParams finds nothing (3101) and the clipboard holds it.
        CarrierCase{"clipboard_tag_form", LaunchCarrier::kClipboard, false, &kTagText, 0, 3101, 0, 0},
        CarrierCase{"clipboard_positional_pieces", LaunchCarrier::kClipboard, false, &kPositionalText, 16, 3101, 0,
                    0},
        // The carrier is there under another key; the clipboard holds nothing (2006).
        CarrierCase{"wrong_key", LaunchCarrier::kWrongKey, false, nullptr, 0, -1, 2006, 3},
        // No argument: no key (5006), so no clipboard read either (3).
        CarrierCase{"no_argument", LaunchCarrier::kNoArgument, false, nullptr, 0, 5006, 3, 3}),
    [](const ::testing::TestParamInfo<CarrierCase>& info) { return std::string(info.param.label); });

TEST_F(BenchSmokeTest, TheShellCannotStartTheUnstartableWizard) {
  CScratchFolder folder("zv_unstartable");
  const std::string target = folder.Path("ZVWizard24.exe");
  // The unstartable variant is copied under the name ZVWizard24.exe in a scratch folder.
  ASSERT_TRUE(CopyFileTo(FakeWizardFile(FakeWizardVariant::kUnstartable), target));
  const CFakeWizardLog log;
  LaunchOptions options;
  options.program = target;
  options.environment = BenchEnvironment(log.path());
  CLauncherRun run;
  EXPECT_FALSE(run.Start(options)) << run.Output();
  // The launcher reports 5110 and a launch code of at most 32 for the failed start.
  EXPECT_EQ(run.start_result(), 5110) << run.Output();
  EXPECT_LE(run.launch_code(), 32) << run.Output();
  // An empty log shows the wizard never ran.
  EXPECT_TRUE(log.Runs().empty());
}

// The parents that the update wizard tells apart: browser.exe (version 10.0.1) and a
// program in a folder whose path holds "dllhost".
TEST_F(BenchSmokeTest, TheFakeWizardSeesWhichLauncherIsItsParent) {
  CScratchFolder folder("zv_parents");
  // The folder path holds "dllhost", which is how this parent is told apart.
  ASSERT_TRUE(folder.MakeFolder("Wine\\dllhost"));
  const std::string dllhost_launcher = folder.Path("Wine\\dllhost\\zv_paramlauncher.exe");
  // A copy of the launcher, so the wizard's parent path runs through the dllhost folder.
  ASSERT_TRUE(CopyFileTo(Narrow(OwnDirectory()) + "zv_paramlauncher.exe", dllhost_launcher));
  const struct {
    std::string launcher;
    std::string parent_path_part;
  } cases[] = {
      {Narrow(OwnDirectory()) + "browser.exe", "\\browser.exe"},
      {dllhost_launcher, "\\dllhost\\zv_paramlauncher.exe"},
  };
  for (const auto& c : cases) {
    // A new log inside the loop, so each case sees only its own run.
    const CFakeWizardLog log;
    LaunchOptions options;
    options.launcher = c.launcher;
    options.program = FakeWizardFile(FakeWizardVariant::kCurrent);
    options.params = {{"RunMode", "1"}};
    options.environment = BenchEnvironment(log.path());
    CLauncherRun run;
    ASSERT_TRUE(run.Start(options)) << run.Output();
    EXPECT_EQ(run.WaitForProgram(kProgramTimeoutMs), 0);
    const std::vector<FakeWizardRun> runs = log.Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_NE(runs[0].parent_path.find(c.parent_path_part), std::string::npos) << runs[0].parent_path;
  }
}

}  // namespace
}  // namespace zve2e
