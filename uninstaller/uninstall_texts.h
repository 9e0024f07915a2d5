// Texts the uninstaller composes from its string resources and the game's names.
#pragma once

#include <cstddef>
#include <string>

#include "mbcs_text.h"

constexpr size_t kMessageMaxLength = 255;  // a formatted message is cut to this many bytes

// "Zarvo Uninstaller" when the game name contains "Zarvo" (case-sensitive, at a character
// boundary), otherwise "<game> Uninstaller". The main window's first title is the former.
std::string ConfirmationTitle(const char* game, LeadBytePredicate is_lead);
extern const char kFirstWindowTitle[];  // "Zarvo Uninstaller"

// The resource text with its one "%s" replaced by argument, cut to kMessageMaxLength bytes.
// Any other '%' of the text stays as it is.
std::string FormatMessageText(const std::string& text, const std::string& argument, LeadBytePredicate is_lead);

// The text with its first "%s" replaced by first and its second by second; a "%s" inside an
// argument (a folder may be called so) stays as it is, and nothing is cut.
std::wstring FormatTwoArguments(const std::wstring& text, const std::wstring& first, const std::wstring& second);
