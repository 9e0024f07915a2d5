#include <gtest/gtest.h>

#include <string>

#include "portal_config.h"
#include "script_fetch.h"
#include "sentence_parse.h"
#include "updater_resources.h"

namespace {

TEST(ScriptFetchTest, AvatarScriptsAndTheTestNetworkGetOneAttempt) {
  const std::string patch = std::string(kPortalPatchBaseUrl) + "a.htm";
  const std::string test_net = std::string(kPortalTestNetworkPrefix) + "5/a.htm";
  EXPECT_EQ(ScriptFetchAttempts("ZarvoAvatar", patch), 1);
  EXPECT_EQ(ScriptFetchAttempts("myAVATARgame", patch), 1);
  EXPECT_EQ(ScriptFetchAttempts("Game", patch), 3);
  EXPECT_EQ(ScriptFetchAttempts("Game", test_net), 1);
  EXPECT_EQ(ScriptFetchAttempts("Game", "HTTP" + test_net.substr(4)), 3);  // compared exactly
}

TEST(ScriptFetchTest, RetriesMoveThePathToTheAlternativeServers) {
  const std::string servers = kPortalAlternativePatchServers;
  const std::string second = servers.substr(0, servers.find(';'));
  const std::string third = servers.substr(servers.find(';') + 1);
  const std::string url = std::string(kPortalPatchBaseUrl) + "game/x.htm?v=1";
  EXPECT_EQ(AlternativeScriptUrl(url, servers, 0), second + "game/x.htm?v=1");
  EXPECT_EQ(AlternativeScriptUrl(url, servers, 1), third + "game/x.htm?v=1");
  // No third alternative: the URL stays.
  EXPECT_EQ(AlternativeScriptUrl(url, servers, 2), url);
  EXPECT_EQ(AlternativeScriptUrl(url, "", 0), url);
  EXPECT_EQ(AlternativeScriptUrl("http://host", "http://b:1/", 0), "http://b:1/");
}

TEST(ScriptFetchTest, BodyGrowsToItsCapAndNoFurther) {
  CZVScriptBody body;
  const std::string piece(1023, 'x');
  size_t total = 0;
  while (body.Append(piece.data(), piece.size())) total += piece.size();
  EXPECT_EQ(body.text().size(), total);
  EXPECT_GT(total + piece.size(), CZVScriptBody::kMaxSize);
  EXPECT_TRUE(body.Append(piece.data(), CZVScriptBody::kMaxSize - total));
  EXPECT_FALSE(body.Append("y", 1));
  EXPECT_EQ(body.text().size(), CZVScriptBody::kMaxSize);
}

const char kGoodScript[] =
    "[ZarvoUpdateFile]\r\n"
    "; comment\r\n"
    "ProgramName ZarvoAvatar\r\n"
    "FullInstallFileURL http://cdn/full.exe\r\n"
    "WizardVersion 1.0.2.3";  // the last line needs no line feed

TEST(ScriptFetchTest, LinesReachTheParserOneByOne) {
  CSentenceParse parser(nullptr);
  std::string error;
  ASSERT_TRUE(FeedScriptLines(kGoodScript, &parser, 0, nullptr, &error)) << error;
  EXPECT_EQ(parser.line_number, 5);
  EXPECT_EQ(parser.wizard_version, "1.0.2.3");
  EXPECT_EQ(ValidateScript(parser, "zarvoavatar"), 0);
}

TEST(ScriptFetchTest, RejectedLinesNameTheirNumber) {
  const struct {
    std::string script;
    std::string error_start;
  } cases[] = {
      {"[ZarvoUpdateFile]\nbogus line\n", "Line 2 : "},                          // the parser's refusal
      {"[ZarvoUpdateFile]\n" + std::string(1023, 'a') + "\n", "Line 2 : "},       // 1,024 with the line feed
      {"[ZarvoUpdateFile]\nProgramName a" + std::string(1, '\0') + "b\n", "Line 2 : "},
      {"ProgramName first\n", "Line 1 : "},                                       // before the header
  };
  for (const auto& c : cases) {
    CSentenceParse parser(nullptr);
    std::string error;
    EXPECT_FALSE(FeedScriptLines(c.script, &parser, 0, nullptr, &error));
    EXPECT_EQ(error.compare(0, c.error_start.size(), c.error_start), 0) << error;
  }
  // The longest line that fits is accepted: 1,022 characters and the line feed.
  CSentenceParse parser(nullptr);
  std::string error;
  EXPECT_TRUE(FeedScriptLines("[ZarvoUpdateFile]\nDisplayName " + std::string(1010, 'd') + "\n", &parser, 0,
                              nullptr, &error))
      << error;
}

TEST(ScriptFetchTest, ValidationNamesTheFirstMissingPiece) {
  const struct {
    const char* script;
    int message;
  } cases[] = {
      {"; only a comment\n\n", IDS_SCRIPT_NO_HEADER},
      {"[ZarvoUpdateFile]\nFullInstallFileURL http://x\n", IDS_SCRIPT_NO_PROGRAM_NAME},
      {"[ZarvoUpdateFile]\nProgramName OtherGame\nFullInstallFileURL http://x\n", IDS_SCRIPT_PROGRAM_MISMATCH},
      {"[ZarvoUpdateFile]\nProgramName ZarvoAvatar\n", IDS_SCRIPT_NO_INSTALL_URL},
  };
  for (const auto& c : cases) {
    CSentenceParse parser(nullptr);
    std::string error;
    ASSERT_TRUE(FeedScriptLines(c.script, &parser, 0, nullptr, &error)) << error;
    EXPECT_EQ(ValidateScript(parser, "ZarvoAvatar"), c.message) << c.script;
  }
}

}  // namespace
