// Reads a published release the way the update wizard does, step by step, and names the
// first thing that would stop it: the script's address, the script itself (line, header,
// program name, install URL), the archive's address, its digest against the hash list (or
// the script's own digest), the item in the archive, and the version that the installed run
// wizard would be compared with. Given public keys, it checks the release signature too, as an
// update wizard with those keys built in does before it fetches the archive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "release_signature.h"

class IReleaseSource;

// X(name, what the fault is called in messages)
#define ZV_RELEASE_FAULT_TABLE(X)                         \
  X(None, "none")                                        \
  X(ScriptUrl, "script URL outside the patch server")    \
  X(ScriptUnavailable, "script not found")               \
  X(ScriptLine, "script line rejected")                  \
  X(NoHeader, "script without header")                   \
  X(NoProgramName, "script without program name")        \
  X(ProgramMismatch, "program name mismatch")            \
  X(NoInstallUrl, "script without install URL")          \
  X(NoWizard, "script names no run wizard")              \
  X(WizardUrl, "archive URL outside the accepted bases") \
  X(SignatureUnavailable, "signature not found")         \
  X(SignatureInvalid, "signature refused")               \
  X(ArchiveUnavailable, "archive not found")             \
  X(DigestMismatch, "digest mismatch")                   \
  X(NotZip, "archive is no zip file")                    \
  X(MissingItem, "archive without the run wizard")       \
  X(DamagedItem, "damaged run wizard in the archive")    \
  X(NoVersion, "run wizard without version")             \
  X(VersionMismatch, "version mismatch")

enum class ReleaseFault {
#define ZV_RELEASE_FAULT_ENUM(name, text) k##name,
  ZV_RELEASE_FAULT_TABLE(ZV_RELEASE_FAULT_ENUM)
#undef ZV_RELEASE_FAULT_ENUM
};

const char* ReleaseFaultText(ReleaseFault fault);

struct ReleaseCheckResult {
  ReleaseFault fault = ReleaseFault::kNone;
  std::string message;             // the fault in plain words, or what the update wizard would do
  std::vector<std::string> notes;  // what is worth knowing but stops nothing
  std::string wizard_version;      // the script's WizardVersion
  std::string wizard_url;
  std::string archive_digest;      // upper-case hex SHA-1 of the archive
  int64_t archive_size = 0;
  uint64_t serial = 0;             // the release signature's serial, when one was read
};

// Checks the release whose script is at script_url; with keys (not empty), also its release
// signature against them.
ReleaseCheckResult CheckRelease(IReleaseSource* source, const std::string& script_url,
                                const std::vector<ZVReleasePublicKey>& keys = {});
