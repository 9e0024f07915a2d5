// Hostile and broken servers, one table: each fault-server mode runs through the socket
// fetcher, the WinInet fetcher and the download manager (with each fetcher under it), and
// every run ends in an error or in the right bytes, never in wrong bytes reported as good.
// The fetchers take the body limit the download manager gives them (the rest of the file).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fetch_socket.h"
#include "net_test_support.h"
#ifdef _WIN32
#include <windows.h>

#include "fetch_wininet.h"
#include "http_download.h"
#include "zv_file.h"
#endif

namespace {

using zvnettest::FaultUrl;
using zvnettest::FirstPatternMismatch;
using zvnettest::UniquePrefix;

constexpr int64_t kSize = 20000;  // the resource the fetchers and the small download get
// The big download's resource: the socket fetcher carries it; a sparse local file holds all
// but its last kSize bytes (less the case's offset), so only its tail travels.
constexpr int64_t kBigSize = 2147483647LL + 4096;
constexpr int kNotRun = -1;

// The socket fetcher's waits in these cases. Only the case of a header that trickles in gets
// a short deadline.
constexpr int kHeaderDeadlineMs = 10000;
constexpr int kShortHeaderDeadlineMs = 600;
constexpr int kReceiveTimeoutMs = 3000;

struct Outcome {
  ZVFetchResult open;
  int64_t bytes = 0;                  // body bytes read when it opened
  ZVFetchResult read = ZVFR_SUCCESS;  // the last Read's result
};

struct HostileCase {
  const char* name;
  const char* modes;  // fault-server query after the size
  int64_t offset;     // where the fetchers start; how much of the file's tail exists locally
  Outcome socket;
  Outcome wininet;
  int manager_wininet;  // the download manager's result, kNotRun when not run
  int manager_socket;
  int header_deadline_ms = kHeaderDeadlineMs;  // the socket fetcher's
};

const HostileCase kCases[] = {
    // Transfer codings: the library decodes chunks; the socket fetcher refuses them.
    {"chunked", "&chunked=1", 0, {ZVFR_TRANSFER_CODING}, {0, kSize}, 0, 3503},
    {"chunked_ranged", "&chunked=1", 5000, {ZVFR_TRANSFER_CODING}, {0, kSize - 5000}, 0, 3503},
    // 206 answers that are not the range asked for.
    {"range_from_elsewhere", "&rangestart=100", 5000, {ZVFR_BAD_CONTENT_RANGE}, {ZVFR_BAD_CONTENT_RANGE}, 3503, 3503},
    {"range_from_elsewhere_at_0", "&rangestart=100", 0, {0, kSize}, {ZVFR_BAD_CONTENT_RANGE}, 3503, kNotRun},
    {"multipart", "&multipart=1", 5000, {ZVFR_BAD_CONTENT_RANGE}, {ZVFR_BAD_CONTENT_RANGE}, 3503, 3503},
    // Bodies longer than announced, or without end: nothing past the file's size is taken.
    // The socket fetcher asks for no range from 0, so it gets a 200 answer there.
    {"longer_than_announced", "&extra=3000", 0, {0, kSize}, {0, kSize}, 0, 0},
    {"endless_after_its_length", "&endless=1", 5000, {0, kSize - 5000}, {0, kSize - 5000}, 0, 0},
    {"endless_after_its_range", "&endless=1&length=omit", 5000, {0, kSize - 5000}, {0, kSize - 5000}, 0, 0},
    {"longer_without_length", "&extra=1&length=omit", 0, {0, kSize, ZVFR_BODY_TOO_LONG}, {0, kSize}, 0, kNotRun},
    // No length and no range at all (at 2 GiB that would be the whole file: not run).
    {"endless_without_length", "&endless=1&length=omit&norange=1", 0, {0, kSize, ZVFR_BODY_TOO_LONG},
     {0, kSize, ZVFR_BODY_TOO_LONG}, 3504, kNotRun},
    {"shorter_than_announced", "&cut=7000", 0, {0, 7000, ZVFR_CANT_READ}, {0, 7000, ZVFR_CANT_READ}, 3504, 3504},
    // Headers: floods, a trickle, lengths that disagree.
    {"header_flood", "&flood=1000", 0, {ZVFR_HEADER_TOO_LARGE}, {ZVFR_HEADER_TOO_LARGE}, 3503, 3503},
    {"header_byte_by_byte", "&slowhead=8", 5000, {ZVFR_RECEIVE_TIMEOUT}, {0, kSize - 5000}, 0, 3503,
     kShortHeaderDeadlineMs},
    {"conflicting_lengths", "&length=conflict", 0, {ZVFR_BAD_CONTENT_LENGTH}, {ZVFR_BAD_CONTENT_LENGTH}, 3503, 3503},
    {"same_length_twice", "&length=twice", 5000, {0, kSize - 5000}, {0, kSize - 5000}, 0, 0},
    // A whole file for a range: the manager starts over (too slow to try at 2 GiB).
    {"range_ignored", "&norange=1", 5000, {ZVFR_RANGE_IGNORED}, {ZVFR_RANGE_IGNORED}, 0, kNotRun},
};

class HostileServerTest : public testing::TestWithParam<HostileCase> {
 protected:
  std::string Url(int64_t size, const char* more = "") const {
    return FaultUrl(UniquePrefix() + "file?size=" + std::to_string(size) + GetParam().modes + more);
  }

  void Check(IZVGetHTTP& fetcher, const Outcome& expected) {
    const HostileCase& c = GetParam();
    fetcher.SetBodyLimit(kSize - c.offset);
    ASSERT_EQ(expected.open, fetcher.Open(Url(kSize).c_str(), c.offset));
    if (expected.open != ZVFR_SUCCESS) return;
    const zvnettest::BodyRead body = zvnettest::ReadPatternBody(fetcher, c.offset, kSize - c.offset);
    EXPECT_EQ(body.fault, "");
    EXPECT_EQ(expected.bytes, body.total);
    EXPECT_EQ(expected.read, body.last);
  }
};

TEST_P(HostileServerTest, SocketFetcher) {
  CZVGetHTTPForBigFile fetcher;
  fetcher.SetHeaderDeadlineForTesting(GetParam().header_deadline_ms);
  fetcher.SetReceiveTimeoutForTesting(kReceiveTimeoutMs);
  Check(fetcher, GetParam().socket);
}

#ifdef _WIN32
TEST_P(HostileServerTest, WinInetFetcher) {
  CZVGetHTTP fetcher;
  Check(fetcher, GetParam().wininet);
}

class HostileDownloadTest : public HostileServerTest {
 protected:
  void TearDown() override {
    if (!local_.empty()) DeleteFileA(local_.c_str());
  }

  // Downloads a resource of size bytes of which the local file already holds all but
  // kSize - offset bytes (the pattern where it is small, a hole where it is sparse), and
  // checks that success means the whole pattern and that the file never grows past size.
  void Download(int64_t size, int expected, bool sparse) {
    if (expected == kNotRun) GTEST_SKIP() << "not run for this fetcher";
    const HostileCase& c = GetParam();
    local_ = zvnettest::TempPath(std::string(sparse ? "big_" : "small_") + c.name);
    const int64_t kept = size - kSize + c.offset;
    {
      CZVFile file;
      ASSERT_TRUE(file.Open(local_.c_str(), CZVFile::kCreateEmpty));
      if (sparse) {
        ASSERT_TRUE(file.Truncate(kept, CZVFile::kBegin));
      } else {
        std::vector<char> head(static_cast<size_t>(kept));
        for (size_t i = 0; i < head.size(); ++i) head[i] = static_cast<char>(zvnettest::PatternByte(i));
        ASSERT_TRUE(head.empty() || file.Write(head.data(), static_cast<DWORD>(head.size())));
      }
    }
    CZVHttpDownload download(false);
    const int header_deadline_ms = c.header_deadline_ms;
    download.SetFetcherFactoryForTesting([header_deadline_ms](int64_t total) {
      std::unique_ptr<IZVGetHTTP> fetcher = CZVHttpDownload::MakeFetcher(total);
      if (CZVGetHTTPForBigFile* socket = dynamic_cast<CZVGetHTTPForBigFile*>(fetcher.get())) {
        socket->SetHeaderDeadlineForTesting(header_deadline_ms);
        socket->SetReceiveTimeoutForTesting(kReceiveTimeoutMs);
      }
      return fetcher;
    });
    // The size probe is the path's first request and meets a sound server.
    ASSERT_TRUE(download.Init(Url(size, "&faultfrom=2").c_str(), local_.c_str(), nullptr));
    EXPECT_EQ(expected, download.Run(nullptr));

    CZVFile file;
    ASSERT_TRUE(file.Open(local_.c_str(), CZVFile::kRead));
    const int64_t length = file.GetSize();
    EXPECT_LE(length, size) << "the file grew past the remote size";
    if (expected != 0) return;
    ASSERT_EQ(size, length);
    // The part this download wrote (all of it after a start over) is the pattern.
    const int64_t from = sparse ? kept : 0;
    ASSERT_TRUE(file.Seek(from, CZVFile::kBegin));
    std::vector<char> rest(static_cast<size_t>(size - from));
    DWORD got = 0;
    ASSERT_TRUE(::ReadFile(file.GetHandle(), rest.data(), static_cast<DWORD>(rest.size()), &got, nullptr));
    ASSERT_EQ(rest.size(), got);
    EXPECT_EQ(rest.size(), FirstPatternMismatch(rest.data(), rest.size(), static_cast<uint64_t>(from)));
  }

  std::string local_;
};

TEST_P(HostileDownloadTest, DownloadManagerOverWinInet) { Download(kSize, GetParam().manager_wininet, false); }

TEST_P(HostileDownloadTest, DownloadManagerOverSockets) { Download(kBigSize, GetParam().manager_socket, true); }

INSTANTIATE_TEST_SUITE_P(Modes, HostileDownloadTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });
#endif

INSTANTIATE_TEST_SUITE_P(Modes, HostileServerTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

}  // namespace
