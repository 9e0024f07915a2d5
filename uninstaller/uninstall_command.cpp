// Parsing of the "UNINSTALL=" command line.
#include "uninstall_command.h"

#include <cstring>

const char kUninstallPrefix[] = "UNINSTALL=";
const char kDefaultPublisher[] = "Zarvo";

namespace {

constexpr size_t kPrefixLength = sizeof(kUninstallPrefix) - 1;

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool StartsWithPrefix(const char* text) {
  for (size_t i = 0; i < kPrefixLength; ++i) {
    if (AsciiUpper(text[i]) != kUninstallPrefix[i]) return false;  // also stops at the NUL
  }
  return true;
}

// Copies at most capacity - 1 characters of [text, text + length) with a terminator.
void CopyBounded(char* buffer, size_t capacity, const char* text, size_t length) {
  if (length > capacity - 1) length = capacity - 1;
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
}

}  // namespace

const char* SkipProgramName(const char* command_line) {
  const char* p = command_line;
  if (*p == '"') {
    ++p;
    while (*p != '\0' && *p != '"') ++p;
    if (*p == '"') ++p;
  } else {
    while (*p != '\0' && *p != ' ' && *p != '\t') ++p;
  }
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

bool ParseUninstallCommand(const char* arguments, UninstallTarget* target) {
  if (arguments == nullptr || !StartsWithPrefix(arguments)) return false;
  const char* rest = arguments + kPrefixLength;
  const size_t rest_length = std::strlen(rest);
  if (rest_length == 0) return false;

  const size_t searched = rest_length < kCommaSearchLength ? rest_length : kCommaSearchLength;
  const void* comma = std::memchr(rest, ',', searched);
  UninstallTarget parsed;
  if (comma == nullptr) {
    CopyBounded(parsed.publisher, sizeof(parsed.publisher), kDefaultPublisher, sizeof(kDefaultPublisher) - 1);
    CopyBounded(parsed.game, sizeof(parsed.game), rest, rest_length);
  } else {
    const size_t publisher_length = static_cast<const char*>(comma) - rest;
    CopyBounded(parsed.publisher, sizeof(parsed.publisher), rest, publisher_length);
    CopyBounded(parsed.game, sizeof(parsed.game), rest + publisher_length + 1, rest_length - publisher_length - 1);
  }
  if (parsed.publisher[0] == '\0' || parsed.game[0] == '\0') return false;
  if (std::strchr(parsed.publisher, '\\') != nullptr || std::strchr(parsed.game, '\\') != nullptr) return false;
  *target = parsed;
  return true;
}
