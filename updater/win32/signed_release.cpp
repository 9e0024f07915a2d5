// The signed-release check before an archive download (signed_release.h): small fetches into
// memory, the verdict, and the accepted serial in the user's registry hive.
#include "signed_release.h"

#include <windows.h>

#include "fetch_wininet.h"
#include "hash_info_list.h"
#include "portal_config.h"
#include "release_keys.h"
#include "release_signature.h"
#include "scoped_handle.h"
#include "trace.h"

namespace {

const uint32_t kPieceSize = 4096;

// The whole body at url, at most limit bytes, into *body.
ZVFetchResult FetchSmallBody(const std::string& url, int64_t limit, std::string* body) {
  body->clear();
  CZVGetHTTP fetcher;
  // The fetcher enforces limit, so a body above it arrives as a failed result, not a longer
  // string.
  fetcher.SetBodyLimit(limit);
  ZVFetchResult result = fetcher.Open(url.c_str(), 0);
  if (result != ZVFR_SUCCESS) return result;
  char piece[kPieceSize];
  for (;;) {
    uint32_t received = 0;
    result = fetcher.Read(piece, sizeof(piece), &received);
    if (result != ZVFR_SUCCESS) return result;
    body->append(piece, received);
    // Only a short piece ends the loop: a body of exactly 4096 bytes fills the first piece, and a
    // second read returning fewer bytes is needed before success.
    if (received < sizeof(piece)) return ZVFR_SUCCESS;
  }
}

// The three rejection verdicts, and any value the switch does not name, end at the
// invalid-signature code.
UpdateResult CodeOf(ZVReleaseVerdict verdict) {
  switch (verdict) {
    case ZVReleaseVerdict::kAccepted:
      return UR_SUCCESS;
    case ZVReleaseVerdict::kOlderSerial:
      return UR_UPDATEWIZARD_OLDER_RELEASE;
    case ZVReleaseVerdict::kMalformed:
    case ZVReleaseVerdict::kUnknownKey:
    case ZVReleaseVerdict::kBadSignature:
      break;
  }
  return UR_UPDATEWIZARD_INVALID_SIGNATURE;
}

}  // namespace

UpdateResult CheckSignedRelease(const std::string& script_url, const std::string& script_bytes,
                                std::string* verified_hash_list) {
  // Emptied first, so every failing return leaves the caller with no list to verify against.
  verified_hash_list->clear();
  std::string signature_url, hash_list_url;
  // Both addresses are derived from the script's address; if either cannot be, the check fails as
  // an unreadable signature before any fetch.
  if (!DeriveReleaseSignatureUrl(script_url, &signature_url) || !DeriveHashInfoUrl(script_url, &hash_list_url)) {
    ZVTrace("no release signature next to [%s]", script_url.c_str());
    return UR_UPDATEWIZARD_CANT_READ_SIGNATURE;
  }
  std::string signature;
  ZVFetchResult fetched = FetchSmallBody(signature_url, kReleaseSignatureFileLimit, &signature);
  if (fetched != ZVFR_SUCCESS) {
    ZVTrace("release signature cannot be fetched (%d): %s", static_cast<int>(fetched), signature_url.c_str());
    return UR_UPDATEWIZARD_CANT_READ_SIGNATURE;
  }
  std::string hash_list;
  fetched = FetchSmallBody(hash_list_url, kHashInfoListLimit, &hash_list);
  if (fetched != ZVFR_SUCCESS) {
    ZVTrace("hash info for the release signature cannot be fetched (%d): %s", static_cast<int>(fetched),
            hash_list_url.c_str());
    return UR_UPDATEWIZARD_CANT_READ_SIGNATURE;
  }

  // The kept serial goes to the verifier, which weighs the release's own serial, written into
  // serial, against it.
  const uint64_t highest = ReadAcceptedReleaseSerial();
  uint64_t serial = 0;
  const ZVReleaseVerdict verdict =
      VerifyRelease(signature, script_bytes, hash_list, BuiltInReleaseKeys(), highest, &serial);
  ZVTrace("release %llu (highest accepted %llu): %s", static_cast<unsigned long long>(serial),
          static_cast<unsigned long long>(highest), ReleaseVerdictName(verdict));
  if (verdict != ZVReleaseVerdict::kAccepted) return CodeOf(verdict);
  // A failed write of the serial is only traced: the release itself has verified, so the check
  // still succeeds.
  if (!RaiseAcceptedReleaseSerial(serial)) ZVTrace("release serial not kept (%lu)", GetLastError());
  // Swap hands over the very bytes the signature covered, so the archive is checked against them
  // rather than against a second download.
  verified_hash_list->swap(hash_list);
  return UR_SUCCESS;
}

uint64_t ReadAcceptedReleaseSerial() {
  CScopedRegKey key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kReleaseSerialKey, 0, KEY_QUERY_VALUE, key.Receive()) != ERROR_SUCCESS) {
    return 0;
  }
  DWORD type = 0;
  uint64_t value = 0;
  DWORD size = sizeof(value);
  const LONG read = RegQueryValueExA(key.Get(), ZV_PORTAL_PATCH_HOST_1, nullptr, &type,
                                     reinterpret_cast<BYTE*>(&value), &size);
  // Anything but an 8-byte REG_QWORD no greater than kReleaseSerialMax counts as none. A missing
  // value is the normal first-run case and goes untraced.
  if (read != ERROR_SUCCESS || type != REG_QWORD || size != sizeof(value) || value > kReleaseSerialMax) {
    if (read != ERROR_FILE_NOT_FOUND) ZVTrace("kept release serial unreadable (%ld, type %lu)", read, type);
    return 0;
  }
  return value;
}

bool RaiseAcceptedReleaseSerial(uint64_t serial) {
  // Keeps the serial from falling: with 7 kept, serial 7 or 5 returns true without a write, and
  // serial 9 writes 9.
  if (serial <= ReadAcceptedReleaseSerial()) return true;
  CScopedRegKey key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kReleaseSerialKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                      nullptr, key.Receive(), nullptr) != ERROR_SUCCESS) {
    return false;
  }
  // The value name is the first patch server's host, so each portal keeps its own serial under the
  // one key.
  return RegSetValueExA(key.Get(), ZV_PORTAL_PATCH_HOST_1, 0, REG_QWORD, reinterpret_cast<const BYTE*>(&serial),
                        sizeof(serial)) == ERROR_SUCCESS;
}
