// Rules on the text of a path the registry names for deletion (an install folder or an icon
// file), before the file system is asked anything.
//
// Security: the text comes from registry values that any program with write access to the
// game's keys may have written. Forms that let one path name another object than it seems
// to are refused rather than repaired: stream names ("x::$INDEX_ALLOCATION" opens x),
// segments ending in dots or blanks (the system drops them, so "Game \" names "Game"),
// wildcards, and shares that lead back to this computer (administrative shares, loopback
// names, the computer's own names).
#pragma once

#include <string>
#include <vector>

// Why a path may or may not be deleted; every value but kAllowed leaves it in place.
enum class PathVerdict {
  kAllowed,
  kTooShort,             // fewer than 4 characters: "C:\" and the like
  kNotAbsolute,          // relative, drive-relative, rooted without a drive, or a device path
  kInvalidCharacter,     // a control character or one of < > " | ? *
  kStreamName,           // a ':' other than the drive's
  kTrailingDotOrBlank,   // a segment that ends in '.' or ' '
  kVolumeRoot,           // "C:", "\\server\share"
  kLocalShare,           // an administrative share, or a share on this computer by a loopback or own name
  kInsideWindows,        // the Windows folder or anything inside it
  kProtectedFolder,      // a system or user folder, or a folder that holds one
  kUnproven,             // where the path really leads could not be established
  kChanged,              // the folder was replaced between the check and the deletion
  kNotAShortcut,         // an icon path that names no shortcut or icon file
};

const char* PathVerdictName(PathVerdict verdict);

// What the guard learns from the platform.
class IPathFacts {
 public:
  virtual ~IPathFacts() = default;
  // The text in the case the file system compares names in (upper case).
  virtual std::wstring UpperCase(const std::wstring& text) const = 0;
  // The path with its short (8.3) names expanded where it exists, else the path itself.
  virtual std::wstring LongForm(const std::wstring& path) const = 0;
  // Whether host (a UNC server name) is one of this computer's own names. Loopback names
  // are known without asking.
  virtual bool IsThisComputer(const std::wstring& host) const = 0;
};

// Facts that fold ASCII letters only and know no short names nor computer names.
class CPlainPathFacts : public IPathFacts {
 public:
  std::wstring UpperCase(const std::wstring& text) const override;
  std::wstring LongForm(const std::wstring& path) const override { return path; }
  bool IsThisComputer(const std::wstring&) const override { return false; }
};

// Puts an absolute Windows path in the form used to compare it: '/' read as '\', empty and
// "." segments dropped, ".." applied (never above the volume), no trailing '\'. "C:\" gives
// "C:", "\\server\share\" gives "\\server\share". False for a relative, drive-relative ("C:x")
// or rooted ("\x") path, a device path ("\\?\", "\\.\"), a ':' beyond the drive's, and a
// segment that ends in a dot or a blank (other than "." and "..").
bool NormalizeAbsolutePath(const std::wstring& path, std::wstring* normalized);

// The text rules in full: the verdict on path, and when it is kAllowed its normalised form.
PathVerdict CheckPathText(const std::wstring& path, const IPathFacts& facts, std::wstring* normalized);

// A normalised path split into its volume ("C:" or "\\server\share") and its segments.
// False when path is not normalised-absolute.
bool SplitNormalizedPath(const std::wstring& path, std::wstring* volume, std::vector<std::wstring>* segments);

// Whether a name ends in one of the extensions of a shortcut or an icon (.lnk, .url, .ico).
bool IsShortcutOrIconName(const std::wstring& name, const IPathFacts& facts);
