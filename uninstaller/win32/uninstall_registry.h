// Reading and removing an installed game's registry entries under HKEY_LOCAL_MACHINE (the
// layout is described in uninstall_entry.h).
#pragma once

#include <windows.h>

#include <cstddef>

#include "scoped_handle.h"
#include "uninstall_command.h"

// Access the uninstaller asks for on both keys (KEY_READ | KEY_WRITE): a key it may read
// but not change counts as missing.
constexpr REGSAM kEntryKeyAccess = KEY_READ | KEY_WRITE;

bool OpenGameKey(const UninstallTarget& target, CScopedRegKey* key);
bool OpenUninstallKey(const UninstallTarget& target, CScopedRegKey* key);

// Reads a text value into buffer (capacity bytes) by the rules of uninstall_entry.h. On
// failure buffer holds the empty text.
bool ReadRegistryText(HKEY key, const char* name, char* buffer, size_t capacity);
// The same as wide text (capacity in characters), for paths.
bool ReadRegistryWideText(HKEY key, const wchar_t* name, wchar_t* buffer, size_t capacity);

// Deletes the "Uninstall" key, and only when that worked the game's key too. A key that
// still has subkeys stays; a key that is a link to another key goes as a link, and the key
// it leads to stays. True when both went.
bool DeleteEntryKeys(const UninstallTarget& target);
bool DeleteUninstallKey(const UninstallTarget& target);
