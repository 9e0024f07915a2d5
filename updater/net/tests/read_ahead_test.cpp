// Both fetchers receive the body in large blocks and hand it out in the callers' pieces. One
// table of bodies larger than a block: pieces that straddle refills, ranges that start inside
// a block, body limits and early ends that fall inside one, and servers that stall after part
// of a block, where the time-out still applies and the bytes before the stall still count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fetch_socket.h"
#include "net_test_support.h"
#include "read_ahead_buffer.h"
#ifdef _WIN32
#include "fetch_wininet.h"
#endif

namespace {

using zvnettest::FaultUrl;
using zvnettest::UniquePrefix;

constexpr int kTimeoutMs = 1500;  // both fetchers' receive time-out in these cases

struct Outcome {
  int64_t bytes;
  ZVFetchResult read = ZVFR_SUCCESS;
};

struct BlockCase {
  const char* name;
  const char* query;  // fault-server query after the test's own path
  int64_t offset;
  int64_t limit;  // the body limit; -1 for none
  std::vector<uint32_t> pieces;  // the callers' piece sizes, in turn
  Outcome outcome;
};

// Piece sizes that cross the socket fetcher's 512 KiB block and the WinInet fetcher's 1 MiB
// block at odd places; 600000 is larger than the socket fetcher's block (read directly).
const std::vector<uint32_t> kMixed = {1, 8191, 70001, 4096, 600000, 3};
const std::vector<uint32_t> k8K = {8192};
const std::vector<uint32_t> k4K = {4096};

const BlockCase kCases[] = {
    {"whole_body_8k", "?size=1300000", 0, -1, k8K, {1300000}},
    {"whole_body_mixed", "?size=1300000", 0, -1, kMixed, {1300000}},
    {"whole_body_one_large_piece", "?size=1300000", 0, -1, {2u << 20}, {1300000}},
    {"range_from_inside_a_block", "?size=1500000", 524287, -1, k4K, {1500000 - 524287}},
    {"range_mixed", "?size=1500000", 123457, 1500000 - 123457, kMixed, {1500000 - 123457}},
    // The whole body, then a limit: the block may hold bytes past it, which are never served.
    {"longer_than_announced", "?size=700001&extra=300000", 0, -1, kMixed, {700001}},
    {"limit_inside_a_block", "?size=1300000&length=omit&norange=1", 0, 700001, k8K,
     {700001, ZVFR_BODY_TOO_LONG}},
    {"limit_inside_a_block_mixed", "?size=1300000&length=omit&norange=1", 0, 700001, kMixed,
     {700001, ZVFR_BODY_TOO_LONG}},
    {"limit_at_the_end", "?size=700001&length=omit&norange=1", 0, 700001, kMixed, {700001}},
    {"limit_past_the_end", "?size=700001&length=omit&norange=1", 0, 700002, k8K, {700001}},
    {"early_close_inside_a_block", "?size=1300000&cut=600001", 0, -1, kMixed, {600001, ZVFR_CANT_READ}},
};

class ReadAheadTest : public testing::TestWithParam<BlockCase> {
 protected:
  void Check(IZVGetHTTP& fetcher, const Outcome& expected) {
    const BlockCase& c = GetParam();
    const std::string url = FaultUrl(UniquePrefix() + "file" + c.query);
    fetcher.SetBodyLimit(c.limit);
    ASSERT_EQ(ZVFR_SUCCESS, fetcher.Open(url.c_str(), c.offset)) << url;
    const zvnettest::BodyRead body = zvnettest::ReadPatternBodyInPieces(fetcher, c.offset, c.limit, c.pieces);
    EXPECT_EQ("", body.fault);
    EXPECT_EQ(expected.bytes, body.total);
    EXPECT_EQ(expected.read, body.last);
  }
};

TEST_P(ReadAheadTest, SocketFetcher) {
  CZVGetHTTPForBigFile fetcher;
  fetcher.SetReceiveTimeoutForTesting(kTimeoutMs);
  Check(fetcher, GetParam().outcome);
}

#ifdef _WIN32
TEST_P(ReadAheadTest, WinInetFetcher) {
  CZVGetHTTP fetcher;
  fetcher.SetReceiveTimeoutForTesting(kTimeoutMs);
  Check(fetcher, GetParam().outcome);
}
#endif

INSTANTIATE_TEST_SUITE_P(Bodies, ReadAheadTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

// A server that goes silent after part of a block: the piece that waits for the rest fails
// with the time-out, and the bytes handed out before are the body's. The socket fetcher hands
// out every byte before the stall. The library's read waits for all it asked for and keeps
// nothing when it fails, so the WinInet fetcher may lose the read it was in (the caller
// resumes from the bytes it has).
struct StallCase {
  const char* name;
  const char* query;
  uint32_t piece;
  int64_t before_stall;
  int64_t wininet_least;  // the fewest bytes the WinInet fetcher may hand out
};

class ReadAheadStallTest : public testing::TestWithParam<StallCase> {
 protected:
  void Check(IZVGetHTTP& fetcher, ZVFetchResult expected, int64_t least) {
    const StallCase& c = GetParam();
    ASSERT_EQ(ZVFR_SUCCESS, fetcher.Open(FaultUrl(UniquePrefix() + "file" + c.query).c_str(), 0));
    const zvnettest::BodyRead body = zvnettest::ReadPatternBodyInPieces(fetcher, 0, -1, {c.piece});
    EXPECT_EQ("", body.fault);
    EXPECT_LE(body.total, c.before_stall);
    EXPECT_GE(body.total, least);
    EXPECT_EQ(expected, body.last);
  }
};

TEST_P(ReadAheadStallTest, SocketFetcher) {
  CZVGetHTTPForBigFile fetcher;
  fetcher.SetReceiveTimeoutForTesting(kTimeoutMs);
  Check(fetcher, ZVFR_RECEIVE_TIMEOUT, GetParam().before_stall);
}

#ifdef _WIN32
// The library reports its time-out as a failed read.
TEST_P(ReadAheadStallTest, WinInetFetcher) {
  CZVGetHTTP fetcher;
  fetcher.SetReceiveTimeoutForTesting(kTimeoutMs);
  Check(fetcher, ZVFR_CANT_READ, GetParam().wininet_least);
}
#endif

INSTANTIATE_TEST_SUITE_P(
    Stalls, ReadAheadStallTest,
    testing::Values(StallCase{"with_length", "?size=2000000&stall=700001&stallfor=10", 8192, 700001, 0},
                    StallCase{"without_length", "?size=2000000&stall=700001&length=omit&stallfor=10", 4096, 700001, 0},
                    StallCase{"large_piece", "?size=2000000&stall=700001&stallfor=10", 1u << 20, 700001, 0},
                    // At 100 kB/s the WinInet fetcher's reads stay small, and so does the loss.
                    StallCase{"slow_line", "?size=1000000&rate=100000&stall=250000&stallfor=10", 4096, 250000,
                              250000 - 65536}),
    [](const testing::TestParamInfo<StallCase>& info) { return std::string(info.param.name); });

TEST(ReadAheadBuffer, NeverRefillsOverBytesNotYetTaken) {
  CZVReadAheadBuffer buffer(8);
  char* space = buffer.RefillSpace();
  ASSERT_NE(nullptr, space);
  for (int i = 0; i < 8; ++i) space[i] = static_cast<char>('a' + i);
  buffer.Filled(100);  // more than the block holds counts as a full block
  EXPECT_EQ(8u, buffer.Available());
  char out[8] = {};
  ASSERT_EQ(3u, buffer.Take(out, 3));
  EXPECT_EQ("abc", std::string(out, 3));
  EXPECT_EQ(nullptr, buffer.RefillSpace()) << "five bytes are still to be taken";
  ASSERT_EQ(5u, buffer.Take(out, sizeof(out)));
  EXPECT_EQ("defgh", std::string(out, 5));
  EXPECT_EQ(0u, buffer.Take(out, sizeof(out)));
  EXPECT_EQ(space, buffer.RefillSpace());
}

}  // namespace
