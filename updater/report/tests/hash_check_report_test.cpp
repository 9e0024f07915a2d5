// The hash-check report as the statistics page receives it: CFileHashInfo's report sent
// through the WinInet fetcher to the fault server, whose log shows each request head.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "file_hash_info.h"
#include "hash_check_query.h"
#include "net_test_support.h"
#include "portal_config.h"
#include "report_test_support.h"
#include "system_facts.h"
#include "trace.h"
#include "update_values.h"

namespace {

using Parameters = std::vector<std::pair<std::string, std::string>>;

// The digest each verification expects; Mismatch hashes "abx", so every verification in these
// tests fails.
const char kAbcDigest[] = "A9993E364706816ABA3E25717850C26C9CD0D89D";  // SHA-1 of "abc"

// A function-local static, because the trace sink is a plain function pointer with no context of
// its own.
std::vector<std::string>& TraceLines() {
  static std::vector<std::string> lines;
  return lines;
}
void CaptureTrace(const char* line) { TraceLines().push_back(line); }

class HashCheckReportTest : public ::testing::Test {
 protected:
  // Values are reset before the program and browser names are set, so each test starts from the
  // same two names.
  void SetUp() override {
    ResetUpdateValuesForTesting();
    GetUpdateValues().program_name = "ZVGame01";
    GetUpdateValues().browser_name = "IE 8.0";
    TraceLines().clear();
    ZVSetTraceSinkForTesting(&CaptureTrace);
    ZVSetTraceEnabled(true);
  }
  // Tracing is switched off before the sink is cleared. Values are reset so the hostile names of
  // one test do not reach the next.
  void TearDown() override {
    ZVSetTraceEnabled(false);
    ZVSetTraceSinkForTesting(nullptr);
    ResetUpdateValuesForTesting();
  }

  // Records path as a mismatch the way a failed download does.
  static void Mismatch(CFileHashInfo* verifier, const std::string& path) {
    // Feeds bytes whose digest cannot equal kAbcDigest, so VerifyStream records path as a
    // mismatch.
    verifier->Update("abx", 3);
    ASSERT_FALSE(verifier->VerifyStream(path, false, kAbcDigest));
  }

  // The request target of a logged head, after checking its request line.
  static std::string Target(const std::string& head) {
    // The request line ends at the first CRLF and must read "GET <target> HTTP/1.1".
    const std::string line = head.substr(0, head.find("\r\n"));
    const std::string get = "GET ";
    const std::string version = " HTTP/1.1";
    if (line.compare(0, get.size(), get) != 0 || line.size() < get.size() + version.size() ||
        line.compare(line.size() - version.size(), version.size(), version) != 0) {
      ADD_FAILURE() << "not a GET request line: " << line;
      return "";
    }
    // Example: "GET /p/r.asp?x HTTP/1.1" gives "/p/r.asp?x".
    const std::string target = line.substr(get.size(), line.size() - get.size() - version.size());
    // An empty fault text means the target passed the helper's checks.
    EXPECT_EQ(zvreporttest::RequestTargetFault(target), "") << line;
    return target;
  }

  // Every entry of these reports carries the launcher error 5011.
  static Parameters Expected(const std::string& program, int32_t grid, const std::string& value) {
    return zvreporttest::ExpectedReportFields(program, grid, 5011, value);
  }
};

TEST_F(HashCheckReportTest, SendsOneEntryPerMismatchThenTheSystemDescription) {
  // Names and a browser that hold everything a query cannot carry as it is, and a browser
  // name long enough to push the description past its limit.
  const std::string hostile_name = "a b&c=d;e#f%41+g(1),x.zip";
  const std::string korean_name = "\xB8\xB6\xB9\xFD\xBB\xE7 \xC6\xC4\xC0\xCF.zip";
  GetUpdateValues().program_name = "Game&iReturnGridError=1 #1";
  // The 300 trailing 'w's push the description past 254 bytes, which is checked below.
  GetUpdateValues().browser_name =
      "\xC0\xCD\xBD\xBA\xC7\xC3\xB7\xCE\xB7\xAF 8.0 (x86) & more=1 #f %41 +p\t/../x/./" + std::string(300, 'w');

  CFileHashInfo verifier;
  // A backslashed path and a forward-slashed path; both must arrive reduced to the bare name.
  Mismatch(&verifier, "C:\\users\\player\\zarvo\\" + hostile_name);
  Mismatch(&verifier, "C:/users/player/zarvo/" + korean_name);
  const std::string prefix = zvnettest::UniquePrefix();
  const std::string url = zvnettest::FaultUrl(prefix + "index_v2.asp");
  // Cleared after the mismatches, so the report's own first trace line lands at index 0.
  TraceLines().clear();
  EXPECT_TRUE(verifier.SendHashCheckReport(url, 5011, 0));

  // Recomputed here from the same system facts and browser name that the report used.
  const std::string description = DescribeSystem(0);
  EXPECT_EQ(description.size(), kMaxSystemDescriptionLength);
  const std::vector<zvnettest::LoggedRequest> log = zvnettest::FaultLog(prefix);
  // One request per mismatch, then the closing entry.
  ASSERT_EQ(log.size(), 3u);
  const std::string program = GetUpdateValues().program_name;
  const Parameters expected[] = {Expected(program, 0, hostile_name), Expected(program, 0, korean_name),
                                 Expected(program, kHashCheckClosingGridError, description)};
  for (size_t i = 0; i < log.size(); ++i) {
    const std::string target = Target(log[i].head);
    // 13 is the length of "index_v2.asp?": twelve characters and the '?'.
    EXPECT_EQ(target.compare(0, prefix.size() + 13, prefix + "index_v2.asp?"), 0) << target;
    EXPECT_EQ(zvreporttest::DecodeQuery(target), expected[i]) << log[i].head;
  }
  // The URL and the number of digests compared.
  ASSERT_FALSE(TraceLines().empty());
  // The report's first trace line is the URL as given, a blank and the count of mismatches, here
  // 2.
  EXPECT_EQ(TraceLines()[0], url + " 2");
}

TEST_F(HashCheckReportTest, WithoutMismatchesOnlyTheClosingEntryIsSent) {
  CFileHashInfo verifier;
  const std::string prefix = zvnettest::UniquePrefix();
  // No mismatch is recorded, so only the closing entry should be sent.
  EXPECT_TRUE(verifier.SendHashCheckReport(zvnettest::FaultUrl(prefix + "r.asp"), 5011, 0));
  const std::vector<zvnettest::LoggedRequest> log = zvnettest::FaultLog(prefix);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(zvreporttest::DecodeQuery(Target(log[0].head)),
            Expected("ZVGame01", kHashCheckClosingGridError, DescribeSystem(0)));
}

TEST_F(HashCheckReportTest, ASingleEntryReducesItsPathUnlessItCloses) {
  CFileHashInfo verifier;
  const std::string prefix = zvnettest::UniquePrefix();
  const std::string url = zvnettest::FaultUrl(prefix + "r.asp");
  EXPECT_TRUE(verifier.SendHashCheckEntry(url, "C:\\a\\b\\c.zip", 5011, 0));
  // The same path with the closing grid error is sent whole, not reduced.
  EXPECT_TRUE(verifier.SendHashCheckEntry(url, "C:\\a\\b\\c.zip", 5011, kHashCheckClosingGridError));
  const std::vector<zvnettest::LoggedRequest> log = zvnettest::FaultLog(prefix);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(zvreporttest::DecodeQuery(Target(log[0].head)), Expected("ZVGame01", 0, "c.zip"));
  EXPECT_EQ(zvreporttest::DecodeQuery(Target(log[1].head)),
            Expected("ZVGame01", kHashCheckClosingGridError, "C:\\a\\b\\c.zip"));
}

TEST_F(HashCheckReportTest, AReportThatIsNotAnsweredWithSuccessIsNotSent) {
  CFileHashInfo verifier;
  Mismatch(&verifier, "C:\\a\\c.zip");
  // One URL with nothing listening on the port and one for a page the server lacks; neither the
  // report nor a single entry may count as sent.
  const std::string unreachable = "http://127.0.0.1:" + std::to_string(zvnettest::UnusedLoopbackPort()) + "/r.asp";
  const std::string missing = zvnettest::NginxUrl(zvnettest::UniquePrefix() + "missing.asp");
  for (const std::string& url : {unreachable, missing}) {
    EXPECT_FALSE(verifier.SendHashCheckReport(url, 5011, 0)) << url;
    EXPECT_FALSE(verifier.SendHashCheckEntry(url, "c.zip", 5011, 0)) << url;
  }
}

TEST_F(HashCheckReportTest, WithoutAStatisticsUrlTheReportGoesToThePortalsDefaultPage) {
  // Wine's WinInet sends through the proxy that http_proxy names, with the host in the
  // request line, so the fault server stands in for the default host. WinInet reads the
  // variable through its own C runtime, whose copy of the environment needs setting.
  using PutEnv = int(__cdecl*)(const char*);
  // Looks up _putenv in ucrtbase.dll. When it cannot be found, the test is skipped rather than
  // failed.
  const HMODULE runtime = GetModuleHandleA("ucrtbase.dll");
  const PutEnv put_env =
      runtime ? reinterpret_cast<PutEnv>(reinterpret_cast<void (*)()>(GetProcAddress(runtime, "_putenv"))) : nullptr;
  if (put_env == nullptr) GTEST_SKIP() << "WinInet takes its proxy from http_proxy only under Wine";
  const std::string proxy = "http_proxy=http://127.0.0.1:" + std::to_string(zvnettest::Servers().fault_port);
  ASSERT_EQ(put_env(proxy.c_str()), 0);
  // A program name unique to this process and moment, so this run's request can be picked out of
  // the shared log for the default path.
  GetUpdateValues().program_name =
      "DefaultPage" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(GetTickCount());
  CFileHashInfo verifier;
  const bool sent = verifier.SendHashCheckReport("", 5011, 0);
  // Cleared right after the send, so later requests in this process go direct.
  put_env("http_proxy=");
  EXPECT_TRUE(sent);

  const std::string default_url = kPortalDefaultReportUrl;
  const std::string path = default_url.substr(default_url.find('/', std::strlen("http://")));
  std::vector<zvnettest::LoggedRequest> sent_here;
  for (const zvnettest::LoggedRequest& request : zvnettest::FaultLog(path)) {
    if (request.head.find("GameCode=" + GetUpdateValues().program_name + "&") != std::string::npos) {
      sent_here.push_back(request);
    }
  }
  ASSERT_EQ(sent_here.size(), 1u);
  // The Host header must name the portal's report host, showing the request was meant for the
  // default page even though the proxy received it.
  EXPECT_NE(sent_here[0].head.find("\r\nHost: " ZV_PORTAL_REPORT_HOST "\r\n"), std::string::npos) << sent_here[0].head;
  const std::string target = Target(sent_here[0].head);  // "http://host[:port]/path?query"
  const size_t path_begin = target.find('/', std::strlen("http://"));
  ASSERT_NE(path_begin, std::string::npos) << target;
  EXPECT_EQ(target.compare(path_begin, path.size() + 1, path + "?"), 0) << target;
  EXPECT_EQ(zvreporttest::DecodeQuery(target),
            Expected(GetUpdateValues().program_name, kHashCheckClosingGridError, DescribeSystem(0)));
  // The trace shows the empty URL as passed, not the default, followed by a mismatch count of 0.
  EXPECT_EQ(TraceLines()[0], " 0");
}

}  // namespace
