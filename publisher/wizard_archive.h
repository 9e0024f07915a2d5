// The run wizard's archive: a zip file with the one item "ZVWizard24.exe", deflated, with the
// executable's modification time both as an MS-DOS time and as an extended timestamp (which
// the update wizard gives the installed file). Written with minizip's zip API.
#pragma once

#include <cstdint>
#include <string>

// Writes the archive to path (a new file). Shows progress for large executables. False with
// *error.
bool WriteWizardArchive(const std::string& path, const std::string& executable, int64_t modification_time,
                        std::string* error);

// SHA-1 of bytes, raw (20 bytes), with progress for large inputs.
std::string Sha1Digest(const std::string& bytes);
// Raw bytes as upper-case hexadecimal, as the update wizard's verifier writes digests.
std::string UpperHex(const std::string& bytes);
