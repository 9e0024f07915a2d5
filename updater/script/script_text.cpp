#include "script_text.h"

#include <cstring>
#include <limits>

#include "mbcs_text.h"

namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

}  // namespace

bool IsScriptSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string TrimScriptText(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsScriptSpace(text[begin])) ++begin;
  while (end > begin && IsScriptSpace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

bool SplitScriptLine(const char* line, ScriptLine* out) {
  std::string text(line);
  size_t comment = text.find(';');
  if (comment != std::string::npos) text.resize(comment);
  out->text = TrimScriptText(text);
  if (out->text.empty()) {
    out->key.clear();
    out->value.clear();
    return false;
  }
  size_t gap = out->text.find_first_of(" \t\n");
  if (gap == std::string::npos) {
    out->key = out->text;
    out->value = out->text;
  } else {
    out->key = out->text.substr(0, gap);
    out->value = TrimScriptText(out->text.substr(gap));
  }
  return true;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    // The byte after a lead byte is compared exactly: it may look like an ASCII letter.
    if (ZVIsLeadByte(static_cast<unsigned char>(a[i])) && i + 1 < a.size()) {
      ++i;
      if (a[i] != b[i]) return false;
    }
  }
  return true;
}

std::string FoldCase(const std::string& text) {
  std::string folded(text);
  for (size_t i = 0; i < folded.size(); ++i) {
    if (ZVIsLeadByte(static_cast<unsigned char>(folded[i]))) {
      ++i;
      continue;
    }
    folded[i] = LowerAscii(folded[i]);
  }
  return folded;
}

bool IsScriptTrue(const std::string& value) { return value == "1" || EqualsNoCase(value, "yes"); }

bool ParseScriptNumber(const std::string& value, int32_t* number) {
  if (value.empty() || value[0] < '0' || value[0] > '9') return false;
  int64_t result = 0;
  for (char c : value) {
    if (c < '0' || c > '9') break;
    result = result * 10 + (c - '0');
    if (result > std::numeric_limits<int32_t>::max()) {
      result = std::numeric_limits<int32_t>::max();
      break;
    }
  }
  *number = static_cast<int32_t>(result);
  return true;
}

bool ParseScriptColour(const std::string& value, uint32_t* colour) {
  if (value.size() < 6) return false;
  uint32_t red = HexDigitValue(value[0]) * 16 + HexDigitValue(value[1]);
  uint32_t green = HexDigitValue(value[2]) * 16 + HexDigitValue(value[3]);
  uint32_t blue = HexDigitValue(value[4]) * 16 + HexDigitValue(value[5]);
  *colour = red | (green << 8) | (blue << 16);
  return true;
}

void SplitScriptItem(const std::string& item, std::string* name, std::string* value) {
  size_t colon = item.find(':');
  if (colon == std::string::npos) {
    *name = item;
    value->clear();
  } else {
    *name = item.substr(0, colon);
    *value = item.substr(colon + 1);
  }
}

size_t BoundedLength(const std::string& text, size_t max_length) {
  if (text.size() <= max_length) return text.size();
  size_t length = 0;
  while (length < max_length) {
    size_t step = ZVIsLeadByte(static_cast<unsigned char>(text[length])) ? 2 : 1;
    if (length + step > max_length) break;
    length += step;
  }
  return length;
}

void CopyBounded(char* buffer, size_t capacity, const std::string& text) {
  if (capacity == 0) return;
  size_t length = BoundedLength(text, capacity - 1);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}
