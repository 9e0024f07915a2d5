// The socket fetcher's response-header reader, fed through its receive seam.
#include <gtest/gtest.h>

#include <string>

#include "http_response_header.h"

namespace {

// Hands out the bytes of a text one receive at a time, then reports the peer's close.
class ScriptedPeer {
 public:
  // Each receive copies as many bytes as the buffer takes, and 0 after the last byte stands for
  // the peer's close.
  explicit ScriptedPeer(std::string bytes) : bytes_(std::move(bytes)) {}
  ZVReceiveFn Receiver() {
    // The lambda captures this, so the peer must outlive every use of the receiver.
    return [this](char* buffer, int size) {
      if (position_ >= bytes_.size()) return 0;
      int n = 0;
      while (n < size && position_ < bytes_.size()) buffer[n++] = bytes_[position_++];
      return n;
    };
  }
  // The bytes not yet handed out, which shows how far the reader read.
  std::string Rest() const { return bytes_.substr(position_); }

 private:
  std::string bytes_;
  size_t position_ = 0;
};

// status and length are -1 where the reader set none; length is also -1 when the length was
// refused.
struct HeaderCase {
  const char* name;
  std::string response;
  ZVFetchResult result;
  int32_t status;
  int64_t length;
};

class ResponseHeaderTest : public testing::TestWithParam<HeaderCase> {};

TEST_P(ResponseHeaderTest, ReadsStatusAndLength) {
  const HeaderCase& c = GetParam();
  ScriptedPeer peer(c.response);
  ZVHttpResponseHead head;
  EXPECT_EQ(c.result, ReadHttpResponseHeader(peer.Receiver(), &head));
  EXPECT_EQ(c.status, head.status_code);
  EXPECT_EQ(c.length, head.content_length);
}

// "X: " + kLong.substr(3) makes a line of kZVHeaderLineSize - 1 bytes, which is accepted; with
// substr(2) it is one byte longer and refused.
const std::string kLong(kZVHeaderLineSize - 1, 'a');

// count filler header lines of length bytes each (CR LF not counted).
std::string Lines(size_t count, size_t length) {
  std::string lines;
  for (size_t i = 0; i < count; ++i) {
    std::string line = "X-" + std::to_string(i) + ": ";
    line.resize(length, 'f');
    lines += line + "\r\n";
  }
  return lines;
}

// The status and a length read before a failure are kept, as in "not_found" and
// "empty_transfer_coding". Counting the Content-Length line, "most_lines" has kZVHeaderLineCount
// header lines after the status line and "too_many_lines" one more; "most_bytes" is 17 + 16 * 4002
// + 2 = 64051 bytes and passes, while 17 filler lines (68053 bytes) fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResponseHeaderTest,
    testing::Values(
        HeaderCase{"ok", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n", 0, 200, 10},
        HeaderCase{"partial", "HTTP/1.1 206 Partial Content\r\nContent-Length: 5\r\n\r\n", 0, 206, 5},
        HeaderCase{"any_2xx", "HTTP/1.1 299 Whatever\r\n\r\n", 0, 299, -1},
        HeaderCase{"lower_case_name", "HTTP/1.1 200 OK\r\ncontent-length: 7\r\n\r\n", 0, 200, 7},
        HeaderCase{"no_space", "HTTP/1.1 200 OK\r\nContent-Length:8\r\n\r\n", 0, 200, 8},
        HeaderCase{"bare_line_feeds", "HTTP/1.1 200 OK\nContent-Length: 9\n\n", 0, 200, 9},
        HeaderCase{"past_4_gib", "HTTP/1.1 206 OK\r\nContent-Length: 5368721465\r\n\r\n", 0, 206, 5368721465LL},
        HeaderCase{"misspelt_name", "HTTP/1.1 200 OK\r\nContent-Lenght: 9\r\n\r\n", 0, 200, -1},
        // A length that cannot be trusted frames no body at all.
        HeaderCase{"unreadable_length", "HTTP/1.1 200 OK\r\nContent-Length: x9\r\n\r\n", ZVFR_BAD_CONTENT_LENGTH, 200, -1},
        HeaderCase{"conflicting_lengths", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\nContent-Length: 10\r\n\r\n",
                   ZVFR_BAD_CONTENT_LENGTH, 200, -1},
        HeaderCase{"valid_then_unreadable_length", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\nContent-Length: \r\n\r\n",
                   ZVFR_BAD_CONTENT_LENGTH, 200, -1},
        HeaderCase{"list_of_lengths", "HTTP/1.1 200 OK\r\nContent-Length: 9, 9\r\n\r\n", ZVFR_BAD_CONTENT_LENGTH, 200, -1},
        HeaderCase{"same_length_twice", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\ncontent-length:9\r\n\r\n", 0, 200, 9},
        HeaderCase{"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", ZVFR_TRANSFER_CODING, 200, -1},
        HeaderCase{"gzip_then_chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n",
                   ZVFR_TRANSFER_CODING, 200, -1},
        HeaderCase{"empty_transfer_coding", "HTTP/1.1 200 OK\r\nTransfer-Encoding:\r\nContent-Length: 3\r\n\r\n",
                   ZVFR_TRANSFER_CODING, 200, 3},
        HeaderCase{"identity", "HTTP/1.1 200 OK\r\nTransfer-Encoding: Identity\r\nContent-Length: 3\r\n\r\n", 0, 200, 3},
        HeaderCase{"not_found_chunked", "HTTP/1.1 404 No\r\nTransfer-Encoding: chunked\r\n\r\n", ZVFR_STATUS_NOT_SUCCESS, 404, -1},
        HeaderCase{"empty_reason", "HTTP/1.1 200 \r\n\r\n", 0, 200, -1},
        HeaderCase{"redirect", "HTTP/1.1 302 Found\r\nLocation: /x\r\n\r\n", ZVFR_STATUS_NOT_SUCCESS, 302, -1},
        HeaderCase{"not_found", "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\n", ZVFR_STATUS_NOT_SUCCESS, 404, 3},
        HeaderCase{"no_reason_phrase", "HTTP/1.1 200\r\nContent-Length: 3\r\n\r\n", ZVFR_BAD_STATUS_LINE, -1, -1},
        HeaderCase{"no_space_at_all", "garbage\r\n\r\n", ZVFR_BAD_STATUS_LINE, -1, -1},
        HeaderCase{"not_a_number", "HTTP/1.1 2x0 OK\r\n\r\n", ZVFR_BAD_STATUS_LINE, -1, -1},
        HeaderCase{"negative", "HTTP/1.1 -200 OK\r\n\r\n", ZVFR_BAD_STATUS_LINE, -1, -1},
        HeaderCase{"empty_status_line", "\r\n\r\n", ZVFR_BAD_STATUS_LINE, -1, -1},
        HeaderCase{"closed_in_header", "HTTP/1.1 200 OK\r\nContent-Len", ZVFR_CANT_READ, 200, -1},
        HeaderCase{"closed_at_once", "", ZVFR_CANT_READ, -1, -1},
        HeaderCase{"longest_line", "HTTP/1.1 200 OK\r\nX: " + kLong.substr(3) + "\r\n\r\n", 0, 200, -1},
        HeaderCase{"line_too_long", "HTTP/1.1 200 OK\r\nX: " + kLong.substr(2) + "\r\n\r\n",
                   ZVFR_HEADER_LINE_TOO_LONG, 200, -1},
        HeaderCase{"status_line_too_long", "HTTP/1.1 200 " + kLong + "\r\n\r\n", ZVFR_HEADER_LINE_TOO_LONG, -1, -1},
        HeaderCase{"most_lines", "HTTP/1.1 200 OK\r\n" + Lines(kZVHeaderLineCount - 1, 10) + "Content-Length: 1\r\n\r\n",
                   0, 200, 1},
        HeaderCase{"too_many_lines", "HTTP/1.1 200 OK\r\n" + Lines(kZVHeaderLineCount, 10) + "Content-Length: 1\r\n\r\n",
                   ZVFR_HEADER_TOO_LARGE, 200, -1},
        HeaderCase{"most_bytes", "HTTP/1.1 200 OK\r\n" + Lines(16, 4000) + "\r\n", 0, 200, -1},
        HeaderCase{"too_many_bytes", "HTTP/1.1 200 OK\r\n" + Lines(17, 4000) + "\r\n", ZVFR_HEADER_TOO_LARGE, 200, -1}),
    [](const testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

// The peer fills as much of each buffer as is asked, so "body" stays unread only if the reader
// never asks for bytes past the blank line; status_line keeps the line without its CR LF.
TEST(ResponseHeader, StopsAtTheFirstBodyByte) {
  ScriptedPeer peer("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nbody");
  ZVHttpResponseHead head;
  ASSERT_EQ(ZVFR_SUCCESS, ReadHttpResponseHeader(peer.Receiver(), &head));
  EXPECT_EQ("HTTP/1.1 200 OK", head.status_line);
  EXPECT_EQ("body", peer.Rest());
}

// The line has kZVHeaderLineSize - 1 bytes before three CRs; counted, they would put it past the
// limit.
TEST(ResponseHeader, CarriageReturnsDoNotCountTowardsTheLineLimit) {
  const std::string line = "X: " + std::string(kZVHeaderLineSize - 4, 'b') + "\r\r\r\n";
  ScriptedPeer peer("HTTP/1.1 200 OK\r\n" + line + "\r\n");
  ZVHttpResponseHead head;
  EXPECT_EQ(ZVFR_SUCCESS, ReadHttpResponseHeader(peer.Receiver(), &head));
}

// A negative receive result is a read failure, like a close.
TEST(ResponseHeader, AReceiveErrorIsAReadFailure) {
  ZVHttpResponseHead head;
  EXPECT_EQ(ZVFR_CANT_READ, ReadHttpResponseHeader([](char*, int) { return -1; }, &head));
}

// first, last and total default to -1; total stays -1 for "*". A leading space, "Bytes" in any
// case and a trailing space are accepted.
TEST(ContentRange, AcceptsOnlyOneWholeRange) {
  struct Case {
    const char* text;
    bool valid;
    int64_t first = -1, last = -1, total = -1;
  } cases[] = {
      {"bytes 0-99/100", true, 0, 99, 100},
      {" Bytes 10-19/*", true, 10, 19, -1},
      {"bytes 5368709120-5368721464/5368721465", true, 5368709120LL, 5368721464LL, 5368721465LL},
      {"bytes 0-0/1 ", true, 0, 0, 1},
      {"bytes 0-99/99", false},     // last byte past the end
      {"bytes 20-10/100", false},   // backwards
      {"bytes */100", false},       // the form of a 416 answer
      {"bytes 0-99", false},
      {"bytes 0-99/100, 200-299/300", false},
      {"items 0-99/100", false},
      {"bytes0-99/100", false},
      {"bytes -5-99/100", false},
      {"bytes 0-99/1x", false},
      {"", false},
  };
  // The fields are checked only for ranges that parse.
  for (const Case& c : cases) {
    ZVContentRange range;
    EXPECT_EQ(c.valid, ParseContentRange(c.text, &range)) << c.text;
    if (!c.valid) continue;
    EXPECT_EQ(c.first, range.first) << c.text;
    EXPECT_EQ(c.last, range.last) << c.text;
    EXPECT_EQ(c.total, range.total) << c.text;
  }
}

// The reader succeeds in every case and only records what it found: two Content-Range headers are
// present but not valid, a range without its unit is invalid, and a multipart type counts as no
// Content-Range.
TEST(ResponseHeader, ReadsOneContentRange) {
  struct Case {
    const char* header;
    bool has;
    bool valid;
  } cases[] = {
      {"Content-Range: bytes 10-19/20\r\n", true, true},
      {"content-range:bytes 10-19/*\r\n", true, true},
      {"Content-Range: bytes 10-19/20\r\nContent-Range: bytes 0-9/20\r\n", true, false},
      {"Content-Range: 10-19/20\r\n", true, false},
      {"Content-Type: multipart/byteranges; boundary=X\r\n", false, false},
  };
  for (const Case& c : cases) {
    ScriptedPeer peer(std::string("HTTP/1.1 206 Partial\r\n") + c.header + "\r\n");
    ZVHttpResponseHead head;
    EXPECT_EQ(ZVFR_SUCCESS, ReadHttpResponseHeader(peer.Receiver(), &head)) << c.header;
    EXPECT_EQ(c.has, head.has_content_range) << c.header;
    EXPECT_EQ(c.valid, head.content_range_valid) << c.header;
  }
}

// The header as a client library hands it over: the same caps and framing rules.
TEST(HeaderFields, FollowTheReadersRules) {
  // ReadHttpHeaderFields takes the whole text at once and does not check the status line, so
  // "HTTP/1.1 200" without a reason passes here, although the reader refuses it.
  struct Case {
    const char* name;
    std::string text;
    ZVFetchResult result;
    int64_t length;
  } cases[] = {
      {"plain", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n", 0, 5},
      {"status_not_looked_at", "HTTP/1.1 200\r\nContent-Length: 5\r\n\r\n", 0, 5},
      {"conflicting", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\n",
       ZVFR_BAD_CONTENT_LENGTH, -1},
      {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", ZVFR_TRANSFER_CODING, -1},
      {"too_many_lines", "HTTP/1.1 200 OK\r\n" + Lines(kZVHeaderLineCount + 1, 10) + "\r\n", ZVFR_HEADER_TOO_LARGE, -1},
      {"too_many_bytes", "HTTP/1.1 200 OK\r\n" + Lines(20, 4000) + "\r\n", ZVFR_HEADER_TOO_LARGE, -1},
      {"line_too_long", "HTTP/1.1 200 OK\r\nX: " + kLong.substr(2) + "\r\n\r\n", ZVFR_HEADER_LINE_TOO_LONG, -1},
  };
  for (const Case& c : cases) {
    ZVHttpResponseHead head;
    EXPECT_EQ(c.result, ReadHttpHeaderFields(c.text, &head)) << c.name;
    EXPECT_EQ(c.length, head.content_length) << c.name;
  }
}

// Spaces and tabs around the digits are allowed. A sign, an inner space, hex and trailing letters
// are refused, and INT64_MAX is accepted while one more overflows and is refused.
TEST(ContentLength, AcceptsOnlyPlainDecimalNumbers) {
  int64_t length = -1;
  EXPECT_TRUE(ParseContentLength(" \t42 ", &length));
  EXPECT_EQ(42, length);
  EXPECT_TRUE(ParseContentLength("9223372036854775807", &length));
  EXPECT_EQ(INT64_MAX, length);
  for (const char* bad : {"", " ", "-1", "+1", "1 2", "0x10", "12a", "9223372036854775808"}) {
    EXPECT_FALSE(ParseContentLength(bad, &length)) << bad;
  }
}

}  // namespace
