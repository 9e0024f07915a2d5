// Registry names of a game and the rule that accepts a value as text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "uninstall_entry.h"

namespace {

TEST(UninstallEntry, NamesBothKeysFromPublisherAndGame) {
  const UninstallTarget target = {"Zarvo", "MyGame"};
  EXPECT_EQ(GameKeyPath(target), "Software\\Zarvo\\MyGame");
  EXPECT_EQ(UninstallKeyPath(target), "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Zarvo MyGame");
}

struct TextCase {
  uint32_t type;
  const char* data;  // bytes as read
  size_t size;
  size_t capacity;
  bool accepted;
  const char* text;  // when accepted
};

TEST(AcceptRegistryText, AcceptsOnlyTerminatedStrings) {
  const TextCase cases[] = {
      {kRegTypeString, "C:\\Games\\X", 11, 260, true, "C:\\Games\\X"},
      {kRegTypeExpandString, "%ProgramFiles%\\X", 17, 260, true, "%ProgramFiles%\\X"},  // not expanded
      {kRegTypeString, "", 0, 260, true, ""},                                           // empty value
      {kRegTypeString, "", 1, 260, true, ""},
      {kRegTypeString, "abc", 3, 260, false, nullptr},       // no terminator
      {4 /* REG_DWORD */, "\x01\0\0", 4, 260, false, nullptr},
      {3 /* REG_BINARY */, "ab", 3, 260, false, nullptr},
      {7 /* REG_MULTI_SZ */, "ab", 3, 260, false, nullptr},
      {kRegTypeString, "abc", 4, 3, false, nullptr},         // larger than the buffer
      {kRegTypeString, "ab\0cd", 6, 260, true, "ab"},        // the text ends at the first terminator
  };
  for (const TextCase& c : cases) {
    char buffer[260] = {};
    std::memcpy(buffer, c.data, c.size);
    if (c.size == 0) buffer[0] = 'x';  // must become the empty text
    EXPECT_EQ(AcceptRegistryText(c.type, buffer, c.capacity, c.size), c.accepted) << c.type << " " << c.size;
    if (c.accepted) {
      EXPECT_STREQ(buffer, c.text);
    }
  }
}

struct WideTextCase {
  uint32_t type;
  const wchar_t* data;  // characters as read
  size_t characters;    // read, terminators included
  size_t extra_bytes;   // read beyond whole characters
  size_t capacity;      // characters
  bool accepted;
  const wchar_t* text;  // when accepted
};

TEST(AcceptRegistryWideText, AcceptsOnlyWholeTerminatedStrings) {
  const WideTextCase cases[] = {
      {kRegTypeString, L"C:\\Games\\caf\u00e9", 14, 0, 260, true, L"C:\\Games\\caf\u00e9"},
      {kRegTypeExpandString, L"%ProgramFiles%", 15, 0, 260, true, L"%ProgramFiles%"},  // not expanded
      {kRegTypeString, L"", 0, 0, 260, true, L""},
      {kRegTypeString, L"", 1, 0, 260, true, L""},
      {kRegTypeString, L"abc", 3, 0, 260, false, nullptr},  // no terminator
      {kRegTypeString, L"ab", 2, 1, 260, false, nullptr},   // half a character more
      {kRegTypeString, L"abc", 4, 0, 3, false, nullptr},    // larger than the buffer
      {4 /* REG_DWORD */, L"\x01", 1, 0, 260, false, nullptr},
      {kRegTypeString, L"ab\0cd", 6, 0, 260, true, L"ab"},  // the text ends at the first terminator
  };
  for (const WideTextCase& c : cases) {
    wchar_t buffer[260] = {};
    std::memcpy(buffer, c.data, c.characters * sizeof(wchar_t));
    if (c.characters == 0) buffer[0] = L'x';  // must become the empty text
    const size_t size = c.characters * sizeof(wchar_t) + c.extra_bytes;
    EXPECT_EQ(AcceptRegistryWideText(c.type, buffer, c.capacity, size), c.accepted) << c.type << " " << size;
    if (c.accepted) {
      EXPECT_EQ(std::wstring(buffer), c.text);
    }
  }
}

}  // namespace
