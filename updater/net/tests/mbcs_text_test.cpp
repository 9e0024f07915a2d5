// Case-insensitive URL matching and path splitting in the ANSI code page: Korean (the
// system's here), and other code pages whose lead bytes differ.
#include <gtest/gtest.h>

#include <string>

#include "mbcs_text.h"

namespace {

// "가" and "각" in the Korean code page; the trail bytes 0xA1 and 0xA2 differ.
const char kGa[] = "\xB0\xA1";
const char kGak[] = "\xB0\xA2";

TEST(EqualNoCaseMultibyte, FoldsOnlySingleByteLetters) {
  EXPECT_TRUE(ZVEqualNoCaseMultibyte("HTTP://Host/File.ZIP", "http://host/file.zip"));
  EXPECT_TRUE(ZVEqualNoCaseMultibyte((std::string("http://h/") + kGa + "A").c_str(),
                                     (std::string("http://h/") + kGa + "a").c_str()));
  EXPECT_FALSE(ZVEqualNoCaseMultibyte((std::string("/") + kGa).c_str(), (std::string("/") + kGak).c_str()));
  EXPECT_FALSE(ZVEqualNoCaseMultibyte("http://h/a", "http://h/ab"));
  EXPECT_FALSE(ZVEqualNoCaseMultibyte("http://h/ab", "http://h/a"));
  EXPECT_FALSE(ZVEqualNoCaseMultibyte(nullptr, "a"));
  EXPECT_TRUE(ZVEqualNoCaseMultibyte("", ""));
}

TEST(EqualNoCaseMultibyte, ATrailByteIsNotALetter) {
  // 0xB0 0x41 and 0xB0 0x61 are two different double-byte characters, not one letter in two cases.
  EXPECT_FALSE(ZVEqualNoCaseMultibyte("\xB0" "A", "\xB0" "a"));
}

TEST(PathSplitting, FolderPartAsTheRuntimeGivesIt) {
  EXPECT_EQ("C:\\games\\zarvo\\", ZVFolderPartOfPath("C:\\games\\zarvo\\update.ini"));
  EXPECT_EQ("C:\\", ZVFolderPartOfPath("C:\\update.ini"));
  EXPECT_EQ("C:", ZVFolderPartOfPath("C:update.ini"));
  EXPECT_EQ("", ZVFolderPartOfPath("update.ini"));
  EXPECT_EQ("a/b/", ZVFolderPartOfPath("a/b/c"));
  EXPECT_EQ(std::string("C:\\") + kGa + "\\", ZVFolderPartOfPath(std::string("C:\\") + kGa + "\\x"));
}

TEST(PathSplitting, TrailingSeparatorsAndRoots) {
  EXPECT_EQ("C:\\a", ZVStripTrailingSeparators("C:\\a\\\\"));
  EXPECT_EQ("C:", ZVStripTrailingSeparators("C:\\"));
  EXPECT_TRUE(ZVIsRootFolder(""));
  EXPECT_TRUE(ZVIsRootFolder("C:"));
  EXPECT_TRUE(ZVIsRootFolder("\\\\server\\share"));
  EXPECT_FALSE(ZVIsRootFolder("\\\\server\\share\\folder"));
  EXPECT_FALSE(ZVIsRootFolder("C:\\a"));
  EXPECT_FALSE(ZVIsRootFolder("a"));
}

TEST(PathSplitting, ABackslashAfterALeadByteIsATrailByte) {
  // Not a valid Korean character, but the reader must not split inside a double-byte pair.
  const std::string path = "C:\\x\xB0\\y";
  EXPECT_EQ(2u, ZVFindLastSeparator(path));
}

// Japanese (932) leads with 0x81-0x9F and 0xE0-0xFC only: 0xB1 is a single-byte katakana
// there, but leads a pair in Korean (949); Western European (1252) has no pairs at all.
TEST(CodePages, EveryRuleFollowsTheLeadBytesOfTheCodePage) {
  struct Case {
    unsigned code_page;
    std::string path;
    size_t last_separator;
    std::string bare_name;
  } cases[] = {
      {932, "C:\\d\\\xB1\\x.zip", 6, "x.zip"},
      {949, "C:\\d\\\xB1\\x.zip", 4, "\xB1\\x.zip"},
      {932, "C:\\d\\\x95\\.zip", 4, "\x95\\.zip"},  // 0x95 0x5C is one Japanese character
      {1252, "C:\\d\\\x95\\.zip", 6, ".zip"},
      {949, "C:\\d\\\x95\\.zip", 4, "\x95\\.zip"},
  };
  for (const Case& c : cases) {
    CZVAnsiCodePageForTesting code_page(c.code_page);
    EXPECT_EQ(c.last_separator, ZVFindLastSeparator(c.path)) << c.code_page << " " << c.path;
    EXPECT_EQ(c.bare_name, ZVBareFileName(c.path)) << c.code_page << " " << c.path;
  }
}

TEST(CodePages, LettersAfterASingleByteKatakanaFold) {
  {
    CZVAnsiCodePageForTesting japanese(932);
    EXPECT_TRUE(ZVEqualNoCaseMultibyte("\xB1" "A", "\xB1" "a"));
    EXPECT_EQ(1u, ZVFindFirstMultibyte("\xB1=", '='));
  }
  CZVAnsiCodePageForTesting korean(949);
  EXPECT_FALSE(ZVEqualNoCaseMultibyte("\xB1" "A", "\xB1" "a"));
  EXPECT_EQ(std::string::npos, ZVFindFirstMultibyte("\xB1=", '='));
  EXPECT_EQ(2u, ZVFindFirstMultibyte("\xB1==", '='));
}

}  // namespace
