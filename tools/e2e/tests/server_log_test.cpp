// The servers' request logs: nginx's escaped fields and the fault server's lines read back
// as the requests that were made.
#include <gtest/gtest.h>

#include <string>

#include "server_log.h"

namespace zve2e {
namespace {

// A line as nginx writes it for a proxied script request with cookies.
const char kNginxLine[] =
    "1797100803.880\tgamepatch01.zarvo.example\tgamepatch01.zarvo.example\tGET\t/e2e/current/ZVUpdate.htm?a=1\t"
    "200\t511\tOK\tSSOValidate=ab\\x22c; zarvo=\\x5Cd\tbytes=0-\tMy Session";

// The line has eleven tab-separated fields: time, block, host, method, uri, status, bytes,
// completion, cookie, range and agent.
TEST(ServerLogTest, ReadsEveryFieldOfAnAccessLogLine) {
  LoggedRequest request;
  ASSERT_TRUE(ParseLogLine(kNginxLine, &request));
  EXPECT_DOUBLE_EQ(request.time, 1797100803.880);
  EXPECT_EQ(request.block, "gamepatch01.zarvo.example");
  EXPECT_EQ(request.host, "gamepatch01.zarvo.example");
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.uri, "/e2e/current/ZVUpdate.htm?a=1");
  // Path and Query split the uri at '?': "/e2e/current/ZVUpdate.htm?a=1" gives
  // "/e2e/current/ZVUpdate.htm" and "a=1".
  EXPECT_EQ(request.Path(), "/e2e/current/ZVUpdate.htm");
  EXPECT_EQ(request.Query(), "a=1");
  EXPECT_EQ(request.status, 200);
  EXPECT_EQ(request.bytes, 511);
  EXPECT_TRUE(request.completed);
  // The log writes '"' as \x22 and '\' as \x5C inside the cookie. Both come back as single bytes.
  EXPECT_EQ(request.cookie, "SSOValidate=ab\"c; zarvo=\\d");
  EXPECT_EQ(request.range, "bytes=0-");
  EXPECT_EQ(request.agent, "My Session");
}

TEST(ServerLogTest, FaultServerLinesHaveNoAnswerYet) {
  LoggedRequest request;
  // The fault server writes '-' in every field that depends on an answer.
  ASSERT_TRUE(ParseLogLine("12.5\tfault\tstats.zarvo.example\tGET\t/s?x=%20\t-\t-\t-\t-\t-\t-", &request));
  EXPECT_EQ(request.block, "fault");
  // A '-' status or byte count reads as -1, a '-' completion field leaves completed false, and a
  // '-' cookie or agent reads as empty.
  EXPECT_EQ(request.status, -1);
  EXPECT_EQ(request.bytes, -1);
  EXPECT_FALSE(request.completed);
  EXPECT_EQ(request.cookie, "");
  EXPECT_EQ(request.agent, "");
}

TEST(ServerLogTest, AnAbortedAnswerIsNotCompleted) {
  LoggedRequest request;
  // The completion field is empty, so the byte count is still read, but completed stays false. The
  // first test's "OK" is what made completed true there.
  ASSERT_TRUE(ParseLogLine("1.0\tcdn\tcdn\tGET\t/a.zip\t200\t150127\t\t-\t-\t-", &request));
  EXPECT_EQ(request.bytes, 150127);
  EXPECT_FALSE(request.completed);
}

TEST(ServerLogTest, RefusesLinesOfAnotherLayout) {
  LoggedRequest request;
  const char* lines[] = {
      "",
      "1.0\tcdn\tcdn\tGET\t/a.zip\t200\t5\tOK\t-\t-",            // ten fields
      "1.0\tcdn\tcdn\tGET\t/a.zip\t200\t5\tOK\t-\t-\t-\textra",  // twelve
      "soon\tcdn\tcdn\tGET\t/a.zip\t200\t5\tOK\t-\t-\t-",        // no time
  };
  // Lines are refused for being empty, for having ten or twelve fields instead of eleven, or for a
  // time that is not a number.
  for (const char* line : lines) EXPECT_FALSE(ParseLogLine(line, &request)) << line;
}

TEST(ServerLogTest, ReadsCompleteLinesOnlyAndSkipsOthers) {
  // Four lines: a valid one, one that is not a log line, a valid one, and a valid one without a
  // line feed. The second line is skipped and the last one waits for its line feed, which leaves
  // two requests.
  const std::string text = std::string(kNginxLine) + "\nnot a log line\n" + kNginxLine + "\n" + kNginxLine;
  EXPECT_EQ(ParseLog(text).size(), 2u) << "the last line has no line feed yet";
}

TEST(ServerLogTest, UnescapesOnlyWholeEscapes) {
  struct {
    const char* field;
    std::string text;
  } cases[] = {
      {"\\xEA\\xB2\\x8C\\xEC\\x9E\\x84", "\xEA\xB2\x8C\xEC\x9E\x84"},
      {"a\\x09b", "a\tb"},
      {"\\x4", "\\x4"},
      {"\\xZZ", "\\xZZ"},
      {"end\\", "end\\"},
  };
  // Only \x followed by two hex digits is decoded. A single digit, non-hex digits or a trailing
  // backslash are kept exactly as written.
  for (const auto& c : cases) EXPECT_EQ(UnescapeLogField(c.field), c.text) << c.field;
}

TEST(ServerLogTest, SplitsAndDecodesAQuery) {
  // '+' and %XX both decode. A name with an empty value, or with no '=' at all, gives an empty
  // value.
  const auto pairs = SplitQuery("GameCode=Zarvo&strErrorFileName=Windows+6.1%20(32)%2C+Browser&empty=&flag");
  ASSERT_EQ(pairs.size(), 4u);
  EXPECT_EQ(pairs[0], std::make_pair(std::string("GameCode"), std::string("Zarvo")));
  EXPECT_EQ(pairs[1].second, "Windows 6.1 (32), Browser");
  EXPECT_EQ(pairs[2], std::make_pair(std::string("empty"), std::string()));
  EXPECT_EQ(pairs[3], std::make_pair(std::string("flag"), std::string()));
  EXPECT_TRUE(SplitQuery("").empty());
  // An incomplete escape such as a bare '%' or "%4" stays as written.
  EXPECT_EQ(DecodeQueryText("100%"), "100%");
  EXPECT_EQ(DecodeQueryText("%4"), "%4");
}

}  // namespace
}  // namespace zve2e
