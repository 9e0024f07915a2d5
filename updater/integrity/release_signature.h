// The release signature: who published the update-information script and the
// hash-information list that the update wizard acts on, and which release they are.
//
// A detached file next to the script, named as the hash list is (a script at .../list.htm
// has its signature at .../list_sign.htm and its hash list at .../list_hash.htm). Only an
// update wizard built with release keys asks for it; servers serve it as a static file.
//
// The file: ASCII text of at most kReleaseSignatureFileLimit bytes, exactly these four lines
// in this order, each ended by LF or CR LF (the last one may lack its end), nothing else:
//   [ZarvoReleaseSignature]
//   Serial=<decimal, 1 to 999999999999999999, no sign, blank or leading zero>
//   KeyId=<16 hex digits: the first 8 bytes of SHA-256 over the raw 32-byte public key>
//   Signature=<128 hex digits: the Ed25519 signature over the signed message below>
// Hex digits may be of either case. Anything else (a byte order mark, blanks, another key,
// a repeated key, a byte above 0x7F) makes the file malformed.
//
// The signed message: these five lines of ASCII, each ended by a single LF, hex in lower case:
//   ZarvoReleaseSignature 1
//   serial <Serial, as in the file>
//   key <KeyId, lower case>
//   script <64 hex digits: SHA-256 of the script's exact bytes>
//   hashlist <64 hex digits: SHA-256 of the hash list's exact bytes>
// so a shell script makes it with printf and sha256sum, and signs or checks it with
// `openssl pkeyutl -sign|-verify -rawin` on an Ed25519 key.
//
// Rollback: the serial of every release must be at least the highest one this user has
// accepted from the portal; equal is accepted (the same release, fetched again).
//
// Public keys are written as 64 hex digits (their raw 32 bytes); private keys are 32-byte
// seeds. Thread-safe: no shared state.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t kReleaseSignatureFileLimit = 1024;
constexpr uint64_t kReleaseSerialMax = 999999999999999999ull;

using ZVReleasePublicKey = std::array<uint8_t, 32>;
using ZVReleasePrivateKey = std::array<uint8_t, 32>;  // the Ed25519 seed
using ZVReleaseKeyId = std::array<uint8_t, 8>;

// The file's content once it is read.
struct ZVReleaseSignature {
  uint64_t serial = 0;
  ZVReleaseKeyId key_id = {};
  std::array<uint8_t, 64> signature = {};
};

enum class ZVReleaseVerdict {
  kAccepted,       // signed by a built-in key, serial not below the highest accepted
  kMalformed,      // the file breaks the format (or is too long)
  kUnknownKey,     // no built-in key has the file's key id
  kBadSignature,   // the signature does not match these script and hash-list bytes
  kOlderSerial,    // rightly signed, but older than a release already accepted
};

// A text name of the verdict for traces and messages of tools ("accepted", "malformed", ...).
const char* ReleaseVerdictName(ZVReleaseVerdict verdict);

// Replaces ".htm" by "_sign.htm" (case-sensitive); false, with nothing derived, unless the
// script URL (or path) holds ".htm" exactly once.
bool DeriveReleaseSignatureUrl(const std::string& script_url, std::string* signature_url);

// Reads a signature file; false (and *out untouched) when it breaks the format in any way.
bool ParseReleaseSignature(const std::string& text, ZVReleaseSignature* out);
// The file's text for a signature, with CR LF line ends.
std::string FormatReleaseSignature(const ZVReleaseSignature& signature);

// The exact bytes that are signed for a release.
std::string ReleaseSignedMessage(uint64_t serial, const ZVReleaseKeyId& key_id, const std::string& script,
                                 const std::string& hash_list);

// 64 hex digits of either case, nothing else, into the raw key; false otherwise.
bool ParseReleasePublicKey(const std::string& hex, ZVReleasePublicKey* key);
std::string FormatReleasePublicKey(const ZVReleasePublicKey& key);  // lower case
ZVReleaseKeyId ReleaseKeyIdOf(const ZVReleasePublicKey& key);
std::string FormatReleaseKeyId(const ZVReleaseKeyId& key_id);  // lower case

// Checks a release against the built-in keys. *serial receives the file's serial whenever the
// file was read (also for a refused release), 0 otherwise; it may be null.
ZVReleaseVerdict VerifyRelease(const std::string& signature_file, const std::string& script,
                               const std::string& hash_list, const std::vector<ZVReleasePublicKey>& keys,
                               uint64_t highest_accepted_serial, uint64_t* serial);

// Signing, for the publishing tool and the tests.
ZVReleasePublicKey ReleasePublicKeyOf(const ZVReleasePrivateKey& private_key);
// The signature file's text for a release; empty when serial is outside 1..kReleaseSerialMax.
std::string SignRelease(const ZVReleasePrivateKey& private_key, uint64_t serial, const std::string& script,
                        const std::string& hash_list);
