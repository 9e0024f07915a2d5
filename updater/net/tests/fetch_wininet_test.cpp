// The WinInet fetcher's own rules: what every request carries, the size probe, and calls
// out of order. The server behaviours common to both fetchers are in fetch_behaviour_test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fetch_wininet.h"
#include "net_test_support.h"

namespace {

using zvnettest::FaultLog;
using zvnettest::FaultUrl;
using zvnettest::NginxUrl;
using zvnettest::UniquePrefix;

// The application title in the Korean code page, the agent when the program has no string
// table entry of its own.
const char kAppTitle[] = "\xB0\xD4\xC0\xD3 \xBE\xF7\xB5\xA5\xC0\xCC\xC6\xAE \xB8\xB6\xB9\xFD\xBB\xE7";

bool HasLine(const std::string& head, const std::string& line) {
  return head.find("\r\n" + line + "\r\n") != std::string::npos;
}

TEST(WinInetFetcher, EveryRequestIsARangeRequestThatBypassesCaches) {
  const std::string path = UniquePrefix() + "file";
  for (const int64_t offset : {int64_t{0}, int64_t{5368709123}}) {
    CZVGetHTTP fetcher;
    ASSERT_EQ(ZVFR_SUCCESS, fetcher.Open(FaultUrl(path + "?size=6442450944").c_str(), offset));
  }
  const std::vector<zvnettest::LoggedRequest> log = FaultLog(path);
  ASSERT_EQ(2u, log.size());
  EXPECT_TRUE(HasLine(log[0].head, "Range: bytes=0-")) << log[0].head;
  EXPECT_TRUE(HasLine(log[1].head, "Range: bytes=5368709123-")) << log[1].head;
  for (const zvnettest::LoggedRequest& request : log) {
    EXPECT_EQ(0u, request.head.find("GET " + path + "?size=6442450944 HTTP/1.1\r\n")) << request.head;
    EXPECT_TRUE(HasLine(request.head, "Pragma: no-cache")) << request.head;
    EXPECT_TRUE(HasLine(request.head, std::string("User-Agent: ") + kAppTitle)) << request.head;
  }
}

TEST(WinInetFetcher, OneObjectServesOneUrlAfterAnother) {
  CZVGetHTTP fetcher;
  char buffer[64];
  uint32_t received = 0;
  ASSERT_EQ(ZVFR_SUCCESS, fetcher.Open(FaultUrl(UniquePrefix() + "a?size=3").c_str(), 0));
  ASSERT_EQ(ZVFR_SUCCESS, fetcher.Open(NginxUrl("/small.bin").c_str(), 99990));
  ASSERT_EQ(ZVFR_SUCCESS, fetcher.Read(buffer, sizeof(buffer), &received));
  EXPECT_EQ(10u, received);
  EXPECT_EQ(10u, zvnettest::FirstPatternMismatch(buffer, received, 99990));
  ASSERT_EQ(ZVFR_SUCCESS, fetcher.Read(buffer, sizeof(buffer), &received));
  EXPECT_EQ(0u, received);
}

TEST(WinInetFetcher, RefusesCallsOutOfOrderAndBadArguments) {
  CZVGetHTTP fetcher;
  char buffer[16];
  uint32_t received = 0;
  int64_t length = 0;
  EXPECT_EQ(ZVFR_NOT_OPEN, fetcher.Read(buffer, sizeof(buffer), &received));
  EXPECT_EQ(ZVFR_NOT_OPEN, fetcher.AddRangeHeader(0));
  EXPECT_EQ(ZVFR_NOT_OPEN, fetcher.SendRequest());
  EXPECT_EQ(ZVFR_NOT_OPEN, fetcher.QueryContentLength(&length));
  EXPECT_EQ(ZVFR_INVALID_ARGUMENT, fetcher.Open(nullptr, 0));
  EXPECT_EQ(ZVFR_INVALID_ARGUMENT, fetcher.Open("", 0));
  EXPECT_EQ(ZVFR_INVALID_URL, fetcher.Open("ftp://127.0.0.1/file", 0));
  EXPECT_EQ(ZVFR_INVALID_URL, fetcher.Open("no url at all", 0));
  EXPECT_EQ(ZVFR_INVALID_ARGUMENT, fetcher.Open(FaultUrl(UniquePrefix() + "f").c_str(), -1));
  EXPECT_TRUE(FaultLog(UniquePrefix()).empty());
}

TEST(WinInetFetcher, AClosedPortFailsWhenSending) {
  CZVGetHTTP fetcher;
  const std::string closed = "http://127.0.0.1:" + std::to_string(zvnettest::UnusedLoopbackPort()) + "/f";
  EXPECT_EQ(ZVFR_CANT_SEND, fetcher.Open(closed.c_str(), 0));
}

struct SizeCase {
  const char* name;
  bool nginx;
  const char* target;
  int64_t size;
};

class UrlFileSizeTest : public testing::TestWithParam<SizeCase> {};

TEST_P(UrlFileSizeTest, ProbesTheLength) {
  const SizeCase& c = GetParam();
  const std::string url = c.nginx ? NginxUrl(c.target) : FaultUrl(UniquePrefix() + "f" + c.target);
  EXPECT_EQ(c.size, GetUrlFileSize(url.c_str())) << url;
}

INSTANTIATE_TEST_SUITE_P(
    Servers, UrlFileSizeTest,
    testing::Values(SizeCase{"plain", false, "?size=12345", 12345},
                    SizeCase{"empty", false, "?size=0", 0},
                    SizeCase{"beyond_4_gib", false, "?size=6442450944", 6442450944LL},
                    SizeCase{"lower_case_header", false, "?size=77&length=lower", 77},
                    // A 206 answer names the file's size in its range, with or without a length.
                    SizeCase{"range_without_length", false, "?size=77&length=omit", 77},
                    SizeCase{"range_with_misspelt_length", false, "?size=77&length=misspell", 77},
                    SizeCase{"no_length", false, "?size=77&length=omit&norange=1", -1},
                    SizeCase{"misspelt_length", false, "?size=77&length=misspell&norange=1", -1},
                    SizeCase{"unreadable_length", false, "?size=77&length=garbage", -1},
                    SizeCase{"conflicting_lengths", false, "?size=77&length=conflict&norange=1", -1},
                    SizeCase{"error_status", false, "?size=77&status=404", -1},
                    SizeCase{"nginx_small", true, "/small.bin", 100000},
                    SizeCase{"nginx_sparse_5_gib", true, "/tail_5g.bin", 5368721465LL},
                    SizeCase{"nginx_empty_file", true, "/empty.bin", 0},
                    SizeCase{"nginx_missing", true, "/missing.bin", -1}),
    [](const testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

TEST(UrlFileSize, MissingUrl) { EXPECT_EQ(-1, GetUrlFileSize(nullptr)); }

}  // namespace
