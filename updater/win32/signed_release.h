// The release check of an update wizard built with release keys (release_keys.h): before
// the run wizard's archive is fetched, the release signature next to the script
// (release_signature.h) and the hash-information list it covers are fetched into memory and
// verified with the script's exact bytes, and the release serial is held against the highest
// one this user has accepted from the portal. Runs on the update worker.
//
// The highest accepted serial lives in the user's own settings:
//   HKCU\Software\zarvo\ZVUpdate26\ReleaseSerial, value <first patch server's host name>,
//   REG_QWORD.
// It is raised (never lowered) as soon as a release verified. A value of another type, size
// or range counts as none: only the user can write there, and the user could replace the run
// wizard just as well.
#pragma once

#include <cstdint>
#include <string>

#include "update_result.h"

constexpr char kReleaseSerialKey[] = "Software\\zarvo\\ZVUpdate26\\ReleaseSerial";

// 0 on success, with *verified_hash_list holding the list's bytes that the signature covers
// (the update verifies the archive against these, never against a second download);
// 5012 when the signature or the list cannot be fetched (a body above its size limit
// included), 5013 for a malformed signature, an
// unknown key or a signature that does not match, 5014 for a release older than one accepted.
UpdateResult CheckSignedRelease(const std::string& script_url, const std::string& script_bytes,
                                std::string* verified_hash_list);

// The highest accepted serial of this portal; 0 when none is kept (or it is unreadable).
uint64_t ReadAcceptedReleaseSerial();
// Keeps serial when it is above the one kept; false when it could not be written.
bool RaiseAcceptedReleaseSerial(uint64_t serial);
