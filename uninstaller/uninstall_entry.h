// The registry entries of an installed game, written by the game's installer, all under
// HKEY_LOCAL_MACHINE (publisher and game from the command line):
//
//   Software\<publisher>\<game>
//       "DestDir"      string, at most 259 characters   the install folder to delete
//   SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\<publisher> <game>
//       "DisplayName"  string, at most 127 characters   window title and item label
//       "GameURLIcon"  string, at most 259 characters   a shortcut or icon file to delete
//
// A value counts only when its type is REG_SZ or REG_EXPAND_SZ (used as it is, without
// expanding references) and its data ends with a terminator; empty data is the empty text.
// The two paths are read as wide text: through the code page, a character it lacks becomes
// '?' or a look-alike ("café" reads "cafe"), which can name a sibling folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "uninstall_command.h"

constexpr size_t kInstallFolderCapacity = 260;
constexpr size_t kDisplayNameCapacity = 128;
constexpr size_t kIconPathCapacity = 260;

extern const wchar_t kDestDirValue[];   // "DestDir"
extern const char kDisplayNameValue[];  // "DisplayName"
extern const wchar_t kIconPathValue[];  // "GameURLIcon"

std::string GameKeyPath(const UninstallTarget& target);
std::string UninstallKeyPath(const UninstallTarget& target);

constexpr uint32_t kRegTypeString = 1;        // REG_SZ
constexpr uint32_t kRegTypeExpandString = 2;  // REG_EXPAND_SZ

// Judges value data that was read into buffer (capacity bytes, size of them filled). True
// when the value is a text by the rules above; buffer then holds it with a terminator.
bool AcceptRegistryText(uint32_t type, char* buffer, size_t capacity, size_t size);
// The same for wide text: capacity in characters, size in bytes (an odd size is no text).
bool AcceptRegistryWideText(uint32_t type, wchar_t* buffer, size_t capacity, size_t size);
