// Text rules of the update-information script.
#include "script_text.h"

#include <gtest/gtest.h>

#include <cstring>

#include "mbcs_text.h"

namespace {

TEST(ScriptText, SplitsKeyAndValueAfterCuttingTheComment) {
  struct Case {
    const char* line;
    bool has_content;
    const char* key;
    const char* value;
  } cases[] = {
      {"ProgramName  Game One \r\n", true, "ProgramName", "Game One"},
      {"\tWizardFile\thttp://h/a;b c\n", true, "WizardFile", "http://h/a"},
      {"; only a comment\n", false, "", ""},
      {"   \r\n", false, "", ""},
      {"{\n", true, "{", "{"},
      {"UpdateFileList\n", true, "UpdateFileList", "UpdateFileList"},
      {"a.dll:1, b.dll\n", true, "a.dll:1,", "b.dll"},
  };
  for (const Case& c : cases) {
    ScriptLine line;
    EXPECT_EQ(SplitScriptLine(c.line, &line), c.has_content) << c.line;
    EXPECT_EQ(line.key, c.key) << c.line;
    EXPECT_EQ(line.value, c.value) << c.line;
  }
}

TEST(ScriptText, NumbersStartWithADigitAndStopAtTheFirstOther) {
  struct Case {
    const char* value;
    bool ok;
    int32_t number;
  } cases[] = {
      {"0", true, 0},          {"42", true, 42},         {"17abc", true, 17},
      {"", false, -5},         {"-3", false, -5},        {"+3", false, -5},
      {" 3", false, -5},       {"x1", false, -5},        {"2147483647", true, 2147483647},
      {"99999999999", true, 2147483647},
  };
  for (const Case& c : cases) {
    int32_t number = -5;
    EXPECT_EQ(ParseScriptNumber(c.value, &number), c.ok) << c.value;
    EXPECT_EQ(number, c.number) << c.value;
  }
}

TEST(ScriptText, ColoursAreRrggbbStoredWithRedLowest) {
  struct Case {
    const char* value;
    bool ok;
    uint32_t colour;
  } cases[] = {
      {"0000FF", true, 0x00FF0000}, {"FF0000", true, 0x000000FF}, {"ebeaea", true, 0x00EAEAEB},
      {"D0CFD4", true, 0x00D4CFD0}, {"GG00FF", true, 0x00FF0000}, {"12345678", true, 0x00563412},
      {"12345", false, 0x12345678}, {"", false, 0x12345678},
  };
  for (const Case& c : cases) {
    uint32_t colour = 0x12345678;
    EXPECT_EQ(ParseScriptColour(c.value, &colour), c.ok) << c.value;
    EXPECT_EQ(colour, c.colour) << c.value;
  }
}

TEST(ScriptText, BooleansAreYesInAnyCaseOrExactlyOne) {
  for (const char* yes : {"yes", "YES", "Yes", "1"}) EXPECT_TRUE(IsScriptTrue(yes)) << yes;
  for (const char* no : {"no", "0", "true", "11", "yes!", ""}) EXPECT_FALSE(IsScriptTrue(no)) << no;
}

TEST(ScriptText, CaseFoldingLeavesTrailBytesOfDoubleByteCharactersAlone) {
  EXPECT_TRUE(EqualsNoCase("UpdateFileList", "updatefilelist"));
  // 0x81 0x41 and 0x81 0x61 are two different double-byte characters.
  EXPECT_FALSE(EqualsNoCase("\x81\x41", "\x81\x61"));
  EXPECT_NE(FoldCase("\x81\x41"), FoldCase("\x81\x61"));
  EXPECT_EQ(FoldCase("ABC\x81\x41Z"), "abc\x81\x41z");
}

TEST(ScriptText, DoubleByteRulesFollowTheCodePage) {
  // 0xB1 leads a pair in Korean (949) but is a single-byte katakana in Japanese (932).
  {
    CZVAnsiCodePageForTesting japanese(932);
    EXPECT_TRUE(EqualsNoCase("\xB1" "A", "\xB1" "a"));
    EXPECT_EQ(FoldCase("\xB1" "A"), "\xB1" "a");
    EXPECT_EQ(BoundedLength("\xB1\xB2\xB3", 1), 1u);
  }
  CZVAnsiCodePageForTesting korean(949);
  EXPECT_FALSE(EqualsNoCase("\xB1" "A", "\xB1" "a"));
  EXPECT_EQ(FoldCase("\xB1" "A"), "\xB1" "A");
  EXPECT_EQ(BoundedLength("\xB1\xB2\xB3", 1), 0u);
}

TEST(ScriptText, BoundedCopiesNeverOverflowNorSplitADoubleByteCharacter) {
  char buffer[8];
  std::memset(buffer, 'x', sizeof(buffer));
  CopyBounded(buffer, sizeof(buffer), "abcdefghijk");
  EXPECT_STREQ(buffer, "abcdefg");

  // Six single bytes, then a double-byte character that would need positions 7 and 8.
  CopyBounded(buffer, sizeof(buffer), "abcdef\xC0\xDA");
  EXPECT_STREQ(buffer, "abcdef");
  CopyBounded(buffer, sizeof(buffer), "abcde\xC0\xDA!");
  EXPECT_STREQ(buffer, "abcde\xC0\xDA");
}

}  // namespace
