// Text rules on paths to delete, and their normalisation.
#include "path_rules.h"

namespace {

constexpr size_t kMinimumPathLength = 4;

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsAsciiLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

bool IsInvalidCharacter(wchar_t c) {
  return c < 0x20 || c == L'<' || c == L'>' || c == L'"' || c == L'|' || c == L'?' || c == L'*';
}

// Splits text at separators into segments, dropping empty ones.
std::vector<std::wstring> SplitSegments(const std::wstring& text) {
  std::vector<std::wstring> segments;
  std::wstring current;
  for (wchar_t c : text) {
    if (IsSeparator(c)) {
      if (!current.empty()) segments.push_back(current);
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  if (!current.empty()) segments.push_back(current);
  return segments;
}

bool IsDotSegment(const std::wstring& segment) { return segment == L"." || segment == L".."; }

bool EndsInDotOrBlank(const std::wstring& segment) {
  return !segment.empty() && (segment.back() == L'.' || segment.back() == L' ');
}

// Applies "." and ".." to segments; refuses a segment that the system would trim.
PathVerdict ResolveSegments(const std::vector<std::wstring>& segments, std::vector<std::wstring>* resolved) {
  for (const std::wstring& segment : segments) {
    if (segment == L".") continue;
    if (segment == L"..") {
      if (!resolved->empty()) resolved->pop_back();
      continue;
    }
    if (EndsInDotOrBlank(segment)) return PathVerdict::kTrailingDotOrBlank;
    resolved->push_back(segment);
  }
  return PathVerdict::kAllowed;
}

bool IsDevicePath(const std::wstring& path) {
  return path.size() >= 3 && IsSeparator(path[0]) && IsSeparator(path[1]) && (path[2] == L'?' || path[2] == L'.') &&
         (path.size() == 3 || IsSeparator(path[3]));
}

// Normalises path and says what is wrong with its text, if anything.
PathVerdict Normalize(const std::wstring& path, std::wstring* normalized) {
  if (IsDevicePath(path)) return PathVerdict::kNotAbsolute;
  for (wchar_t c : path) {
    if (IsInvalidCharacter(c)) return PathVerdict::kInvalidCharacter;
  }
  std::wstring volume, rest;
  const bool drive = path.size() >= 3 && IsAsciiLetter(path[0]) && path[1] == L':' && IsSeparator(path[2]);
  if (drive) {
    volume = path.substr(0, 2);
    rest = path.substr(3);
  } else if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    // \\server\share: the first two segments form the volume.
    std::vector<std::wstring> parts = SplitSegments(path.substr(2));
    if (parts.size() < 2 || IsDotSegment(parts[0]) || IsDotSegment(parts[1])) return PathVerdict::kNotAbsolute;
    volume = L"\\\\" + parts[0] + L"\\" + parts[1];
    if (EndsInDotOrBlank(parts[0]) || EndsInDotOrBlank(parts[1])) return PathVerdict::kTrailingDotOrBlank;
    for (size_t i = 2; i < parts.size(); ++i) rest += parts[i] + L"\\";
  } else {
    return PathVerdict::kNotAbsolute;
  }
  if (volume.find(L':', drive ? 2 : 0) != std::wstring::npos || rest.find(L':') != std::wstring::npos) {
    return PathVerdict::kStreamName;
  }
  std::vector<std::wstring> resolved;
  const PathVerdict verdict = ResolveSegments(SplitSegments(rest), &resolved);
  if (verdict != PathVerdict::kAllowed) return verdict;
  std::wstring result = volume;
  for (const std::wstring& segment : resolved) result += L"\\" + segment;
  *normalized = result;
  return PathVerdict::kAllowed;
}

bool IsAllDigitsAndDots(const std::wstring& text) {
  for (wchar_t c : text) {
    if (!(c == L'.' || (c >= L'0' && c <= L'9'))) return false;
  }
  return true;
}

bool IsLoopbackHost(const std::wstring& upper_host) {
  if (upper_host == L"LOCALHOST" || upper_host == L"0.0.0.0" || upper_host == L"0--1.IPV6-LITERAL.NET") return true;
  return upper_host.compare(0, 4, L"127.") == 0 && IsAllDigitsAndDots(upper_host);
}

bool IsLocalShare(const std::wstring& volume, const IPathFacts& facts) {
  const std::vector<std::wstring> parts = SplitSegments(volume);
  // Administrative and hidden shares (C$, ADMIN$, IPC$) expose whole drives or the system.
  if (parts[1].back() == L'$') return true;
  // "server@SSL@port" and the like name the server before the first '@'.
  const std::wstring host = parts[0].substr(0, parts[0].find(L'@'));
  return IsLoopbackHost(facts.UpperCase(host)) || facts.IsThisComputer(host);
}

}  // namespace

const char* PathVerdictName(PathVerdict verdict) {
  switch (verdict) {
    case PathVerdict::kAllowed: return "allowed";
    case PathVerdict::kTooShort: return "too short";
    case PathVerdict::kNotAbsolute: return "not an absolute path";
    case PathVerdict::kInvalidCharacter: return "an invalid character";
    case PathVerdict::kStreamName: return "a stream name";
    case PathVerdict::kTrailingDotOrBlank: return "a segment that ends in a dot or a blank";
    case PathVerdict::kVolumeRoot: return "a volume root";
    case PathVerdict::kLocalShare: return "a share on this computer";
    case PathVerdict::kInsideWindows: return "inside the Windows folder";
    case PathVerdict::kProtectedFolder: return "a protected folder or one that holds it";
    case PathVerdict::kUnproven: return "its real location is unknown";
    case PathVerdict::kChanged: return "changed after the check";
    case PathVerdict::kNotAShortcut: return "not a shortcut or icon file";
  }
  return "?";
}

std::wstring CPlainPathFacts::UpperCase(const std::wstring& text) const {
  std::wstring upper = text;
  for (wchar_t& c : upper) {
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  }
  return upper;
}

bool NormalizeAbsolutePath(const std::wstring& path, std::wstring* normalized) {
  return Normalize(path, normalized) == PathVerdict::kAllowed;
}

PathVerdict CheckPathText(const std::wstring& path, const IPathFacts& facts, std::wstring* normalized) {
  if (path.size() < kMinimumPathLength) return PathVerdict::kTooShort;
  std::wstring candidate;
  const PathVerdict verdict = Normalize(path, &candidate);
  if (verdict != PathVerdict::kAllowed) return verdict;
  std::wstring volume;
  std::vector<std::wstring> segments;
  // A normalised path always has a volume; the check keeps the index below safe if that changes.
  if (!SplitNormalizedPath(candidate, &volume, &segments)) return PathVerdict::kNotAbsolute;
  if (volume[0] == L'\\' && IsLocalShare(volume, facts)) return PathVerdict::kLocalShare;
  if (segments.empty()) return PathVerdict::kVolumeRoot;
  *normalized = candidate;
  return PathVerdict::kAllowed;
}

bool SplitNormalizedPath(const std::wstring& path, std::wstring* volume, std::vector<std::wstring>* segments) {
  std::vector<std::wstring> parts = SplitSegments(path);
  size_t volume_parts = 0;
  if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == L':') {
    volume_parts = 1;
    *volume = path.substr(0, 2);
  } else if (path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\' && parts.size() >= 2) {
    volume_parts = 2;
    *volume = L"\\\\" + parts[0] + L"\\" + parts[1];
  } else {
    return false;
  }
  segments->assign(parts.begin() + volume_parts, parts.end());
  return true;
}

bool IsShortcutOrIconName(const std::wstring& name, const IPathFacts& facts) {
  const std::wstring upper = facts.UpperCase(name);
  for (const wchar_t* extension : {L".LNK", L".URL", L".ICO"}) {
    const std::wstring ending = extension;
    if (upper.size() > ending.size() && upper.compare(upper.size() - ending.size(), ending.size(), ending) == 0) {
      return true;
    }
  }
  return false;
}
