// The uninstaller's command line, as the system's program-removal list passes it:
//
//   UNINSTALL=<publisher>,<game>     or     UNINSTALL=<game>    (publisher "Zarvo")
//
// The prefix is compared without regard to case. Only the first 255 characters after it are
// searched for the comma; the publisher keeps at most 99 characters, the game at most 511.
//
// Security: both names become parts of registry key paths, so a name that holds a '\' would
// open another key. Any 0x5C byte counts, even after a lead byte: code pages and conversions
// disagree on whether it is then a trail byte (it is none in code page 949).
#pragma once

#include <cstddef>

constexpr size_t kPublisherCapacity = 100;  // 99 characters and the terminator
constexpr size_t kGameCapacity = 512;       // 511 characters and the terminator
constexpr size_t kCommaSearchLength = 255;

extern const char kUninstallPrefix[];   // "UNINSTALL="
extern const char kDefaultPublisher[];  // "Zarvo"

struct UninstallTarget {
  char publisher[kPublisherCapacity];
  char game[kGameCapacity];
};

// The arguments of a full command line: the text after the program name (quoted or not)
// and the blanks that follow it. Never null for a non-null command line.
const char* SkipProgramName(const char* command_line);

// Fills target from the arguments. False, with target unchanged, when the prefix is missing,
// nothing follows it, or the publisher or the game would be empty (such a command names no
// entry, and an empty name would turn the registry paths into those of a parent key), or
// when either holds a '\'.
bool ParseUninstallCommand(const char* arguments, UninstallTarget* target);
