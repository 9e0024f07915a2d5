// Texts from the program's string table.
#pragma once

#include <windows.h>

#include <string>

// The string resource id as ANSI text; empty when it is missing.
std::string LoadResourceText(HINSTANCE instance, UINT id);
// The same as wide text.
std::wstring LoadResourceTextW(HINSTANCE instance, UINT id);
