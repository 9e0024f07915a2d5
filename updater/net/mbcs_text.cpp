#include "mbcs_text.h"

#include <atomic>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// 0: the system's code page.
std::atomic<unsigned> g_code_page_for_testing{0};

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

#ifndef _WIN32
constexpr unsigned kNativeSystemCodePage = 949;

bool IsLeadByteOf(unsigned code_page, unsigned char c) {
  switch (code_page) {
    case 932:  // Japanese: 0xA1-0xDF are single-byte katakana
      return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    case 936:  // Simplified Chinese
    case 949:  // Korean
    case 950:  // Traditional Chinese
      return c >= 0x81 && c <= 0xFE;
    default:
      return false;
  }
}
#endif

}  // namespace

bool ZVIsLeadByte(unsigned char c) {
  const unsigned code_page = g_code_page_for_testing.load(std::memory_order_relaxed);
#ifdef _WIN32
  return IsDBCSLeadByteEx(code_page != 0 ? code_page : CP_ACP, c) != FALSE;
#else
  return IsLeadByteOf(code_page != 0 ? code_page : kNativeSystemCodePage, c);
#endif
}

void ZVSetAnsiCodePageForTesting(unsigned code_page) {
  g_code_page_for_testing.store(code_page, std::memory_order_relaxed);
}

bool ZVEqualNoCaseMultibyte(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return false;
  for (;;) {
    const unsigned char x = static_cast<unsigned char>(*a);
    const unsigned char y = static_cast<unsigned char>(*b);
    if (ZVIsLeadByte(x) && a[1] != '\0') {
      if (x != y || a[1] != b[1]) return false;
      a += 2;
      b += 2;
      continue;
    }
    if (FoldAscii(static_cast<char>(x)) != FoldAscii(static_cast<char>(y))) return false;
    if (x == '\0') return true;
    ++a;
    ++b;
  }
}

size_t ZVFindFirstMultibyte(const std::string& text, char c, size_t from) {
  for (size_t i = from; i < text.size(); ++i) {
    if (ZVIsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
      ++i;
    } else if (text[i] == c) {
      return i;
    }
  }
  return std::string::npos;
}

size_t ZVFindLastSeparator(const std::string& path) {
  size_t last = std::string::npos;
  for (size_t i = 0; i < path.size(); ++i) {
    if (ZVIsLeadByte(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) {
      ++i;
    } else if (IsSeparator(path[i])) {
      last = i;
    }
  }
  return last;
}

std::string ZVBareFileName(const std::string& path) {
  const size_t separator = ZVFindLastSeparator(path);
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string ZVFolderPartOfPath(const std::string& path) {
  const size_t separator = ZVFindLastSeparator(path);
  if (separator != std::string::npos) return path.substr(0, separator + 1);
  if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
  return std::string();
}

std::string ZVStripTrailingSeparators(const std::string& path) {
  std::string stripped = path;
  while (!stripped.empty() && IsSeparator(stripped.back()) &&
         ZVFindLastSeparator(stripped) == stripped.size() - 1) {
    stripped.pop_back();
  }
  return stripped;
}

bool ZVIsRootFolder(const std::string& stripped) {
  if (stripped.empty()) return true;
  if (stripped.size() == 2 && stripped[1] == ':') return true;
  if (stripped.size() > 2 && IsSeparator(stripped[0]) && IsSeparator(stripped[1])) {
    // "\\\\server" or "\\\\server\\share": no folder above a share can be made.
    int separators = 0;
    for (size_t i = 2; i < stripped.size(); ++i) {
      if (ZVIsLeadByte(static_cast<unsigned char>(stripped[i])) && i + 1 < stripped.size()) {
        ++i;
      } else if (IsSeparator(stripped[i])) {
        ++separators;
      }
    }
    return separators <= 1;
  }
  return false;
}
