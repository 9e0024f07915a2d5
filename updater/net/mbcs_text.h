// The update wizard's one helper for texts in the system's ANSI code page, which may hold
// double-byte characters: which bytes lead a pair, a case-insensitive comparison, searches
// and path splitting that never mistake a trail byte for a letter or a separator. Every
// double-byte-aware text rule of the update wizard goes through ZVIsLeadByte.
// Windows asks the system; the native build knows the lead bytes of the common double-byte
// code pages and takes the Korean one (949) as its system code page.
#pragma once

#include <cstddef>
#include <string>

bool ZVIsLeadByte(unsigned char c);

// Makes ZVIsLeadByte answer for code_page instead of the system's (0 goes back to the
// system's), so tests can try other code pages. Affects every thread.
void ZVSetAnsiCodePageForTesting(unsigned code_page);

// Holds ZVSetAnsiCodePageForTesting(code_page) for its scope.
class CZVAnsiCodePageForTesting {
 public:
  explicit CZVAnsiCodePageForTesting(unsigned code_page) { ZVSetAnsiCodePageForTesting(code_page); }
  ~CZVAnsiCodePageForTesting() { ZVSetAnsiCodePageForTesting(0); }
  CZVAnsiCodePageForTesting(const CZVAnsiCodePageForTesting&) = delete;
  CZVAnsiCodePageForTesting& operator=(const CZVAnsiCodePageForTesting&) = delete;
};

// Equal without regard to the case of single-byte letters; double-byte characters must match
// exactly. False when either text is missing.
bool ZVEqualNoCaseMultibyte(const char* a, const char* b);

// Position of the first c at or after from outside double-byte characters, or npos. c must
// be a single-byte character.
size_t ZVFindFirstMultibyte(const std::string& text, char c, size_t from = 0);

// Position of the last '\\' or '/' outside double-byte characters, or npos.
size_t ZVFindLastSeparator(const std::string& path);

// The text after the last folder separator (the whole path when it has none).
std::string ZVBareFileName(const std::string& path);

// The drive and folder of a path with its trailing separator, as the C runtime splits a
// path ("C:\\a\\b.txt" gives "C:\\a\\"); empty when the path names neither.
std::string ZVFolderPartOfPath(const std::string& path);

// The path without trailing separators.
std::string ZVStripTrailingSeparators(const std::string& path);

// True for a path that is its own parent once trailing separators are gone: a drive ("C:"),
// the root of the current drive (empty), or a network share ("\\\\server\\share").
bool ZVIsRootFolder(const std::string& stripped);
