// The "UNINSTALL=" command line: prefix, publisher and game, bounds.
#include <gtest/gtest.h>

#include <string>

#include "uninstall_command.h"

namespace {

struct ParseCase {
  const char* arguments;
  bool accepted;
  const char* publisher;
  const char* game;
};

class ParseUninstallCommandTest : public ::testing::TestWithParam<ParseCase> {};

// The target is preset to "untouched", so every refused row also shows that nothing was written. A
// name without a comma gets the publisher "Zarvo", and the first comma splits the names. The
// prefix matches in any case, but leading blanks are refused. A trailing blank is kept, and an
// empty publisher or game is refused.
TEST_P(ParseUninstallCommandTest, SplitsPublisherAndGame) {
  const ParseCase& c = GetParam();
  UninstallTarget target = {"untouched", "untouched"};
  EXPECT_EQ(ParseUninstallCommand(c.arguments, &target), c.accepted) << c.arguments;
  EXPECT_STREQ(target.publisher, c.publisher);
  EXPECT_STREQ(target.game, c.game);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseUninstallCommandTest,
    ::testing::Values(ParseCase{"UNINSTALL=MyGame", true, "Zarvo", "MyGame"},
                      ParseCase{"uninstall=Pub,Game", true, "Pub", "Game"},
                      ParseCase{"UnInStAlL=Pub,Game,More", true, "Pub", "Game,More"},
                      ParseCase{"UNINSTALL=My Game ", true, "Zarvo", "My Game "},
                      // Nothing to remove: refused and the target stays as it was.
                      ParseCase{"UNINSTALL=", false, "untouched", "untouched"},
                      ParseCase{"UNINSTALL", false, "untouched", "untouched"},
                      ParseCase{"", false, "untouched", "untouched"},
                      ParseCase{"REMOVE=Pub,Game", false, "untouched", "untouched"},
                      ParseCase{" UNINSTALL=Game", false, "untouched", "untouched"},
                      ParseCase{"UNINSTALL=,Game", false, "untouched", "untouched"},
                      ParseCase{"UNINSTALL=Pub,", false, "untouched", "untouched"},
                      ParseCase{"UNINSTALL=,", false, "untouched", "untouched"},
                      // A '\\' would open another key than the game's, even after a lead byte.
                      ParseCase{"UNINSTALL=Pub\\Sub,Game", false, "untouched", "untouched"},
                      ParseCase{"UNINSTALL=Pub,Sub\\Game", false, "untouched", "untouched"},
                      ParseCase{"UNINSTALL=..\\Game", false, "untouched", "untouched"},
                      ParseCase{"UNINSTALL=Game\\", false, "untouched", "untouched"},
                      ParseCase{"UNINSTALL=Pub,\xB0\\Game", false, "untouched", "untouched"}));

TEST(ParseUninstallCommand, RefusesNullArguments) {
  UninstallTarget target = {"p", "g"};
  EXPECT_FALSE(ParseUninstallCommand(nullptr, &target));
}

// A comma at index 254 lies within the first 255 characters, so the text splits there, and the
// publisher is cut to 99 characters. With 255 'g's the comma falls outside the search, so the
// whole text becomes the game and the publisher stays "Zarvo".
TEST(ParseUninstallCommand, SearchesOnlyTheFirst255CharactersForTheComma) {
  UninstallTarget target;
  const std::string within = std::string(254, 'p') + ",Game";
  ASSERT_TRUE(ParseUninstallCommand(("UNINSTALL=" + within).c_str(), &target));
  EXPECT_EQ(std::string(target.publisher), std::string(99, 'p'));  // cut to its buffer
  EXPECT_STREQ(target.game, "Game");

  const std::string beyond = std::string(255, 'g') + ",Game";
  ASSERT_TRUE(ParseUninstallCommand(("UNINSTALL=" + beyond).c_str(), &target));
  EXPECT_STREQ(target.publisher, "Zarvo");
  EXPECT_EQ(std::string(target.game), beyond);
}

// The game is cut to 511 characters both after a publisher and when there is no comma.
TEST(ParseUninstallCommand, CutsTheGameNameTo511Characters) {
  UninstallTarget target;
  ASSERT_TRUE(ParseUninstallCommand(("UNINSTALL=Pub," + std::string(700, 'g')).c_str(), &target));
  EXPECT_EQ(std::string(target.game), std::string(511, 'g'));
  ASSERT_TRUE(ParseUninstallCommand(("UNINSTALL=" + std::string(700, 'h')).c_str(), &target));
  EXPECT_EQ(std::string(target.game), std::string(511, 'h'));
}

// The program name may be quoted, and blanks or tabs after it are skipped; after a closing quote
// no blank is needed. With no arguments, or with an unterminated quote, the result is the empty
// text.
TEST(SkipProgramName, ReturnsTheArgumentsAfterTheProgram) {
  const struct {
    const char* command_line;
    const char* arguments;
  } cases[] = {
      {"\"C:\\Program Files\\Zarvo\\ZVUninst18.exe\" UNINSTALL=Pub,Game", "UNINSTALL=Pub,Game"},
      {"ZVUninst18.exe   UNINSTALL=Game", "UNINSTALL=Game"},
      {"ZVUninst18.exe\tUNINSTALL=Game", "UNINSTALL=Game"},
      {"\"ZVUninst18.exe\"UNINSTALL=Game", "UNINSTALL=Game"},
      {"ZVUninst18.exe", ""},
      {"\"unterminated UNINSTALL=Game", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_STREQ(SkipProgramName(c.command_line), c.arguments) << c.command_line;
}

}  // namespace
