// Both fetchers against the test servers: one table of server behaviours with the result
// each fetcher gives, then the request each one sends. The WinInet column runs only in the
// Windows build.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "fetch_socket.h"
#include "net_test_support.h"
#ifdef _WIN32
#include "fetch_wininet.h"
#endif

namespace {

using zvnettest::FaultLog;
using zvnettest::FaultUrl;
using zvnettest::FirstPatternMismatch;
using zvnettest::NginxUrl;
using zvnettest::UniquePrefix;

constexpr int64_t kGiB = 1LL << 30;
constexpr ZVFetchResult kNotRun = -1;

// What one fetcher does: Open's result, then (when it opened) the body bytes read in
// 8192-byte pieces until a short piece, and the last Read's result.
struct Outcome {
  ZVFetchResult open;
  int64_t bytes = 0;
  ZVFetchResult read = ZVFR_SUCCESS;
};

enum Server { kFault, kNginx };

struct Behaviour {
  const char* name;
  Server server;
  const char* target;  // fault server: query after the test's own path; nginx: file path
  int64_t offset;
  Outcome socket;
  Outcome wininet;
  int timeout_ms = 0;  // the socket fetcher's receive time-out; 0 keeps its own
};

const int64_t k5GiBFile = 5 * kGiB + 12345;

const Behaviour kBehaviours[] = {
    {"ok_200", kFault, "?size=20000", 0, {0, 20000}, {0, 20000}},
    {"ranged_206", kFault, "?size=20000", 19990, {0, 10}, {0, 10}},
    {"nginx_whole", kNginx, "/small.bin", 0, {0, 100000}, {0, 100000}},
    {"nginx_ranged", kNginx, "/small.bin", 99000, {0, 1000}, {0, 1000}},
    {"nginx_past_5_gib", kNginx, "/tail_5g.bin", 5 * kGiB, {0, 12345}, {0, 12345}},
    {"nginx_416", kNginx, "/small.bin", 100000, {ZVFR_STATUS_NOT_SUCCESS}, {ZVFR_STATUS_NOT_SUCCESS}},
    {"nginx_404", kNginx, "/missing.bin", 0, {ZVFR_STATUS_NOT_SUCCESS}, {ZVFR_STATUS_NOT_SUCCESS}},
    {"status_404", kFault, "?status=404", 0, {ZVFR_STATUS_NOT_SUCCESS}, {ZVFR_STATUS_NOT_SUCCESS}},
    {"range_past_end_416", kFault, "?size=10", 10, {ZVFR_STATUS_NOT_SUCCESS}, {ZVFR_STATUS_NOT_SUCCESS}},
    // WinInet follows redirects by itself; the socket fetcher does not.
    {"redirect_302", kFault, "?status=302&location=/elsewhere?size=5", 0, {ZVFR_STATUS_NOT_SUCCESS}, {0, 5}},
    {"redirect_302_nowhere", kFault, "?status=302", 0, {ZVFR_STATUS_NOT_SUCCESS}, {ZVFR_STATUS_NOT_SUCCESS}},
    // A whole body cannot stand for a range that starts later.
    {"range_ignored", kFault, "?size=100&norange=1", 10, {ZVFR_RANGE_IGNORED}, {ZVFR_RANGE_IGNORED}},
    {"no_reason_phrase", kFault, "?statusline=HTTP/1.1%20200", 0, {ZVFR_BAD_STATUS_LINE}, {0, 1000}},
    // WinInet takes an answer without a status line for a bare body (HTTP/0.9).
    {"garbage_status_line", kFault, "?statusline=garbage", 0, {ZVFR_BAD_STATUS_LINE}, {kNotRun}},
    {"length_missing", kFault, "?size=3000&length=omit", 0, {0, 3000}, {0, 3000}},
    {"length_lower_case", kFault, "?size=3000&length=lower", 0, {0, 3000}, {0, 3000}},
    {"length_without_space", kFault, "?size=3000&length=nospace", 0, {0, 3000}, {0, 3000}},
    {"header_line_8191", kFault, "?size=10&headerline=8191", 0, {0, 10}, {0, 10}},
    {"header_line_8192", kFault, "?size=10&headerline=8192", 0, {ZVFR_HEADER_LINE_TOO_LONG}, {0, 10}},
    // A body that ends before its announced length is broken, not short.
    {"early_close", kFault, "?size=30000&cut=12000", 0, {0, 12000, ZVFR_CANT_READ}, {0, 12000, ZVFR_CANT_READ}},
    // Without a length only a range (the WinInet fetcher always asks for one) tells.
    {"early_close_without_length", kFault, "?size=30000&cut=12000&length=omit", 0, {0, 12000},
     {0, 12000, ZVFR_CANT_READ}},
    {"stall_without_length", kFault, "?size=30000&length=omit&stall=9000", 0,
     {0, 9000, ZVFR_RECEIVE_TIMEOUT}, {kNotRun}, 1500},
};

class FetchBehaviourTest : public testing::TestWithParam<Behaviour> {
 protected:
  std::string Url() const {
    const Behaviour& b = GetParam();
    if (b.server == kNginx) return NginxUrl(b.target);
    return FaultUrl(UniquePrefix() + "file" + b.target);
  }

  void Check(IZVGetHTTP& fetcher, const Outcome& expected) {
    const Behaviour& b = GetParam();
    ASSERT_EQ(expected.open, fetcher.Open(Url().c_str(), b.offset)) << Url();
    if (expected.open != ZVFR_SUCCESS) return;
    const zvnettest::BodyRead body = zvnettest::ReadPatternBody(fetcher, b.offset);
    EXPECT_EQ(body.fault, "");
    EXPECT_EQ(expected.bytes, body.total);
    EXPECT_EQ(expected.read, body.last);
  }
};

TEST_P(FetchBehaviourTest, SocketFetcher) {
  CZVGetHTTPForBigFile fetcher;
  if (GetParam().timeout_ms != 0) fetcher.SetReceiveTimeoutForTesting(GetParam().timeout_ms);
  Check(fetcher, GetParam().socket);
}

#ifdef _WIN32
TEST_P(FetchBehaviourTest, WinInetFetcher) {
  if (GetParam().wininet.open == kNotRun) GTEST_SKIP() << "not a case for the WinInet fetcher";
  CZVGetHTTP fetcher;
  Check(fetcher, GetParam().wininet);
}
#endif

INSTANTIATE_TEST_SUITE_P(Servers, FetchBehaviourTest, testing::ValuesIn(kBehaviours),
                         [](const testing::TestParamInfo<Behaviour>& info) { return std::string(info.param.name); });

TEST(SocketFetcher, SendsTheExactRequestText) {
  const std::string path = UniquePrefix() + "file";
  for (const int64_t offset : {int64_t{0}, 5 * kGiB + 3}) {
    CZVGetHTTPForBigFile fetcher;
    ASSERT_EQ(ZVFR_SUCCESS, fetcher.Open(FaultUrl(path + "?size=" + std::to_string(6 * kGiB)).c_str(), offset));
    std::vector<char> piece(8192);
    uint32_t received = 0;
    ASSERT_EQ(ZVFR_SUCCESS, fetcher.Read(piece.data(), 8192, &received));
    ASSERT_EQ(8192u, received);
    EXPECT_EQ(8192u, FirstPatternMismatch(piece.data(), received, static_cast<uint64_t>(offset)));
  }
  const std::vector<zvnettest::LoggedRequest> log = FaultLog(path);
  ASSERT_EQ(2u, log.size());
  const std::string query = path + "?size=" + std::to_string(6 * kGiB);
  const std::string tail =
      "User-Agent: Mozilla/4.0 (compatible; ZVGetHTTPForBigFile)\r\n"
      "Host: 127.0.0.1\r\n"
      "Cache-Control: no-cache\r\n"
      "Connection: Keep-Alive\r\n"
      "\r\n";
  EXPECT_EQ("GET " + query + " HTTP/1.1\r\n" + tail, log[0].head);
  EXPECT_EQ("GET " + query + " HTTP/1.1\r\nRange: bytes=5368709123-\r\n" + tail, log[1].head);
}

TEST(SocketFetcher, ReportsStatusAndLength) {
  CZVGetHTTPForBigFile fetcher;
  ASSERT_EQ(ZVFR_SUCCESS, fetcher.Open(FaultUrl(UniquePrefix() + "f?size=6442450944&length=lower").c_str(), 1));
  EXPECT_EQ("HTTP/1.1 206 Partial Content", fetcher.GetStatusLine());
  EXPECT_EQ(206, fetcher.GetStatusCode());
  EXPECT_EQ(6442450943LL, fetcher.GetContentLength());
}

TEST(SocketFetcher, RefusesCallsOutOfOrder) {
  CZVGetHTTPForBigFile fetcher;
  char buffer[16];
  uint32_t received = 99;
  EXPECT_EQ(ZVFR_NOT_OPEN, fetcher.Read(buffer, sizeof(buffer), &received));
  EXPECT_EQ(ZVFR_NOT_OPEN, fetcher.AddHeader("X: %d", 1));
  EXPECT_EQ(ZVFR_NOT_OPEN, fetcher.SendRequest());
  EXPECT_EQ(ZVFR_NOT_OPEN, fetcher.ReadResponseHeader());

  ASSERT_EQ(ZVFR_SUCCESS, fetcher.Connect(FaultUrl(UniquePrefix() + "f?size=4").c_str()));
  EXPECT_EQ(ZVFR_INVALID_ARGUMENT, fetcher.AddHeader(nullptr));
  EXPECT_EQ(ZVFR_INVALID_ARGUMENT, fetcher.AddHeader("%s", ""));
  ASSERT_EQ(ZVFR_SUCCESS, fetcher.AddHeader("X-Test: %d", 7));
  ASSERT_EQ(ZVFR_SUCCESS, fetcher.SendRequest());
  EXPECT_EQ(ZVFR_ALREADY_SENT, fetcher.SendRequest());
  EXPECT_EQ(ZVFR_ALREADY_SENT, fetcher.AddHeader("X: %d", 1));
  ASSERT_EQ(ZVFR_SUCCESS, fetcher.ReadResponseHeader());
  EXPECT_EQ(ZVFR_INVALID_ARGUMENT, fetcher.Read(nullptr, 4, &received));
  ASSERT_EQ(ZVFR_SUCCESS, fetcher.Read(buffer, sizeof(buffer), &received));
  EXPECT_EQ(4u, received);
  EXPECT_NE(std::string::npos, FaultLog(UniquePrefix())[0].head.find("\r\nX-Test: 7\r\n"));

  fetcher.Reset();
  EXPECT_EQ(ZVFR_NOT_OPEN, fetcher.Read(buffer, sizeof(buffer), &received));
  EXPECT_EQ(-1, fetcher.GetStatusCode());
  EXPECT_EQ(-1, fetcher.GetContentLength());
}

TEST(SocketFetcher, BadUrlsAndUnreachableServers) {
  CZVGetHTTPForBigFile fetcher;
  EXPECT_EQ(ZVFR_INVALID_ARGUMENT, fetcher.Open(nullptr, 0));
  EXPECT_EQ(ZVFR_INVALID_ARGUMENT, fetcher.Open("", 0));
  EXPECT_EQ(ZVFR_INVALID_URL, fetcher.Open("ftp://127.0.0.1/file", 0));
  EXPECT_EQ(ZVFR_INVALID_URL, fetcher.Open("not a url", 0));
  const std::string closed = "http://127.0.0.1:" + std::to_string(zvnettest::UnusedLoopbackPort()) + "/f";
  EXPECT_EQ(ZVFR_CANT_CONNECT, fetcher.Open(closed.c_str(), 0));
}

TEST(SocketFetcher, LooksUpHostNames) {
  // "localhost" comes from the hosts file; no name server is asked.
  const std::string path = UniquePrefix() + "f";
  const std::string url = "http://localhost:" + std::to_string(zvnettest::Servers().fault_port) + path + "?size=3";
  CZVGetHTTPForBigFile fetcher;
  ASSERT_EQ(ZVFR_SUCCESS, fetcher.Open(url.c_str(), 0));
  const std::vector<zvnettest::LoggedRequest> log = FaultLog(path);
  ASSERT_EQ(1u, log.size());
  EXPECT_NE(std::string::npos, log[0].head.find("\r\nHost: localhost\r\n")) << log[0].head;
}

TEST(SocketFetcher, AConnectThatHangsEndsWithTheTimeOut) {
  zvnettest::CUnansweredPort unanswered;
  const std::string url = "http://127.0.0.1:" + std::to_string(unanswered.port()) + "/f";
  CZVGetHTTPForBigFile fetcher;
  fetcher.SetConnectTimeoutForTesting(700);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ZVFR_CANT_CONNECT, fetcher.Open(url.c_str(), 0));
  const auto waited =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(waited, 600) << "the connect was not left hanging: the port answered";
  EXPECT_LT(waited, 5000);
}

TEST(SocketFetcher, SilenceEndsWithTheTimeOut) {
  CZVGetHTTPForBigFile fetcher;
  fetcher.SetReceiveTimeoutForTesting(1000);
  // No answer at all: the header reader gives up.
  EXPECT_EQ(ZVFR_RECEIVE_TIMEOUT, fetcher.Open(FaultUrl(UniquePrefix() + "f?silent=1").c_str(), 0));
  // A header without a length, then silence on an open connection.
  ASSERT_EQ(ZVFR_SUCCESS, fetcher.Open(FaultUrl(UniquePrefix() + "f?length=omit&stall=0").c_str(), 0));
  char buffer[16];
  uint32_t received = 0;
  EXPECT_EQ(ZVFR_RECEIVE_TIMEOUT, fetcher.Read(buffer, sizeof(buffer), &received));
  EXPECT_EQ(0u, received);
}

}  // namespace
