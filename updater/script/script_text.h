// Text rules of the update-information script: comment removal, trimming, key and value,
// booleans, numbers, colours, items, and bounded copies that keep double-byte characters
// whole. Scripts are text in the system's ANSI code page (lead bytes from mbcs_text.h);
// every separator the format uses is below 0x40, so it never occurs as a trail byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// One line after comment removal and trimming. A line without white space is both key
// and value.
struct ScriptLine {
  std::string text;
  std::string key;
  std::string value;
};

// Cuts the line at the first ';', trims it and splits it into key and value. False when
// nothing is left.
bool SplitScriptLine(const char* line, ScriptLine* out);

// Space, tab, line feed, vertical tab, form feed and carriage return.
bool IsScriptSpace(char c);
std::string TrimScriptText(const std::string& text);

// ASCII letters compared without regard to case; other bytes exactly. Views, so that a key
// compared with a table of names makes no copies.
bool EqualsNoCase(std::string_view a, std::string_view b);
std::string FoldCase(const std::string& text);

// True for "yes" in any letter case and for exactly "1".
bool IsScriptTrue(const std::string& value);

// Decimal digits from the start, up to the first non-digit. False when the value is empty
// or does not start with a digit. Values past the 32-bit range stop at INT32_MAX.
bool ParseScriptNumber(const std::string& value, int32_t* number);

// RRGGBB into 0x00BBGGRR; a non-hexadecimal character counts as 0 and characters after
// the sixth are ignored. False (colour untouched) when the value is shorter than six.
bool ParseScriptColour(const std::string& value, uint32_t* colour);

// Splits "name:value" at the first ':'; without one the whole item is the name.
void SplitScriptItem(const std::string& item, std::string* name, std::string* value);

// The longest prefix of text with at most max_length bytes that does not end in the
// middle of a double-byte character.
size_t BoundedLength(const std::string& text, size_t max_length);

// Copies the bounded prefix into a buffer of capacity bytes (capacity - 1 characters and
// a NUL). Nothing happens when capacity is 0.
void CopyBounded(char* buffer, size_t capacity, const std::string& text);
