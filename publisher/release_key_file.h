// A portal's release keys for zvpublish: the private key file and the public keys' text.
//
// The private key file is the PKCS #8 PEM form that openssl reads and writes for Ed25519
// ("-----BEGIN PRIVATE KEY-----", Base64 of the 48-byte DER structure 302e020100300506032b65
// 7004220420 followed by the 32-byte seed), so `openssl pkeyutl -sign -inkey FILE` uses the
// same file and `openssl genpkey -algorithm ed25519` makes one zvpublish takes. It is made
// readable by its owner alone and never overwritten.
//
// Public keys are 64 hex digits each (release_signature.h); a list of them is separated by
// ';', ',' or blanks, as the portal configuration's ZV_PORTAL_RELEASE_KEYS takes it.
#pragma once

#include <string>
#include <vector>

#include "release_signature.h"

// A new private key from the system's random source. False with *error when it has none.
bool GenerateReleaseKey(ZVReleasePrivateKey* key, std::string* error);

std::string FormatReleaseKeyFile(const ZVReleasePrivateKey& key);
// Reads the PEM text of an Ed25519 private key; false with *error for anything else.
bool ParseReleaseKeyFile(const std::string& text, ZVReleasePrivateKey* key, std::string* error);

// Reads the key file at path (at most a few KiB). False with *error.
bool ReadReleaseKeyFile(const std::string& path, ZVReleasePrivateKey* key, std::string* error);
// Writes a new key file at path with mode 0600; refuses an existing path. False with *error.
bool WriteReleaseKeyFile(const std::string& path, const ZVReleasePrivateKey& key, std::string* error);

// One or more public keys; false with *error naming the first that is not 64 hex digits (or
// when there is none).
bool ParseReleaseKeyList(const std::string& text, std::vector<ZVReleasePublicKey>* keys, std::string* error);
