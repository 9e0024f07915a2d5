// Windows: gathering the facts of the system description (system_description.h) from the
// system's version and the registry, and the description of this computer.
//
// Registry layout read, under the local-machine root in the 64-bit view:
//   SOFTWARE\Wow6432Node                          present on 64-bit systems
//   SOFTWARE\Microsoft\Windows NT\CurrentVersion  "ProductName", "CurrentVersion" and
//                                                 "BuildLab", string values of < 128 bytes
// Values are read only on systems newer than 6.1; one of another type or longer than that
// counts as unread.
#pragma once

#ifdef _WIN32

#include <windows.h>

#include <cstdint>
#include <string>

#include "system_description.h"

// The version as the system reports it to this program, the bitness and, when the version
// asks for them, the registry texts.
ZVSystemFacts ReadSystemFacts();

// The registry part of ReadSystemFacts for a system of facts->major and facts->minor, read
// under local_machine (HKEY_LOCAL_MACHINE, or a scratch key in tests).
void ReadRegistryFacts(HKEY local_machine, ZVSystemFacts* facts);

// FormatSystemDescription of this system with the process-wide browser name.
std::string DescribeSystem(int32_t avatar_version);

#endif  // _WIN32
