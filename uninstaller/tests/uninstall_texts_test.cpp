// Titles and messages, with two-byte characters of the Korean code page.
#include <gtest/gtest.h>

#include <string>

#include "mbcs_text.h"
#include "uninstall_texts.h"

namespace {

// "가" and "나" in code page 949, and a character whose trail byte is 'Z'.
const char kGa[] = "\xB0\xA1";
const char kNa[] = "\xB3\xAA";
const char kLeadBeforeZ[] = "\xB0";

TEST(ConfirmationTitle, NamesZarvoOnlyForAGameThatContainsIt) {
  EXPECT_EQ(ConfirmationTitle("MyGame", IsKoreanLeadByte), "MyGame Uninstaller");
  EXPECT_EQ(ConfirmationTitle("ZarvoRacing", IsKoreanLeadByte), "Zarvo Uninstaller");
  EXPECT_EQ(ConfirmationTitle("New Zarvo", IsKoreanLeadByte), "Zarvo Uninstaller");
  EXPECT_EQ(ConfirmationTitle("zarvo racing", IsKoreanLeadByte), "zarvo racing Uninstaller");
  // "Zarvo" starting on the trail byte of a two-byte character is not in the name.
  const std::string hidden = std::string(kLeadBeforeZ) + "Zarvo";
  EXPECT_EQ(ConfirmationTitle(hidden.c_str(), IsKoreanLeadByte), hidden + " Uninstaller");
  const std::string korean = std::string(kGa) + "Zarvo" + kNa;
  EXPECT_EQ(ConfirmationTitle(korean.c_str(), IsKoreanLeadByte), "Zarvo Uninstaller");
}

TEST(CutText, NeverSplitsATwoByteCharacter) {
  const std::string text = std::string("a") + kGa + kNa;  // 5 bytes
  EXPECT_EQ(CutText(text, 5, IsKoreanLeadByte), text);
  EXPECT_EQ(CutText(text, 4, IsKoreanLeadByte), std::string("a") + kGa);
  EXPECT_EQ(CutText(text, 2, IsKoreanLeadByte), "a");
  EXPECT_EQ(CutText(text, 0, IsKoreanLeadByte), "");
  // A lone lead byte at the end counts as one character.
  EXPECT_EQ(CutText("ab\xB0", 3, IsKoreanLeadByte), "ab\xB0");
}

TEST(FormatMessageText, PutsTheGameNameInAndCutsTo255Bytes) {
  EXPECT_EQ(FormatMessageText("'%s' missing", "MyGame", IsKoreanLeadByte), "'MyGame' missing");
  EXPECT_EQ(FormatMessageText("100% '%s'", "a%sb", IsKoreanLeadByte), "100% 'a%sb'");

  std::string long_name;
  for (int i = 0; i < 200; ++i) long_name += kGa;
  const std::string message = FormatMessageText("x%s", long_name, IsKoreanLeadByte);
  EXPECT_EQ(message.size(), 255u);  // "x" and 127 two-byte characters
  EXPECT_EQ(message.substr(message.size() - 2), kGa);
}

TEST(FormatTwoArguments, FillsTwoSlotsInOrderAndNeverInsideAnArgument) {
  const struct {
    const wchar_t* text;
    const wchar_t* first;
    const wchar_t* second;
    const wchar_t* result;
  } cases[] = {
      {L"folder: %s\nwhy: %s", L"C:\\Games\\MyGame", L"a link", L"folder: C:\\Games\\MyGame\nwhy: a link"},
      {L"%s|%s", L"C:\\%s", L"why", L"C:\\%s|why"},
      {L"%s %s %s", L"a", L"b", L"a b %s"},
      {L"100% %s", L"a", L"b", L"100% a"},
      {L"end %", L"a", L"b", L"end %"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatTwoArguments(c.text, c.first, c.second), c.result);
}

}  // namespace
