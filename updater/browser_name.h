// The name under which the update wizard reports the browser that started it: the parent
// program's file name and version ("browser 10.0.1"), or, when the parent is the system's
// surrogate host or cannot be examined, "IE " and the installed built-in browser's version.
#pragma once

#include <string>

// True when the parent's path (in any case) holds "dllhost": the page's control was started
// in the system's surrogate process, so the browser is the built-in one.
bool IsSurrogateHostPath(const std::string& path);

// The file name of path without folder and extension, a space and the version text.
// Double-byte characters never count as separators or dots.
std::string FormatBrowserName(const std::string& path, const std::string& file_version);

// "IE " and the version, which may be empty.
std::string FormatBuiltInBrowserName(const std::string& version);

// path with ASCII letters in lower case; double-byte characters stay as they are.
std::string LowerCasePath(const std::string& path);
