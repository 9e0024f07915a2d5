// Deciphering (and, for the publishing tool, enciphering) of the expected digests that the
// hash-information list and the update-information script carry: standard Base64 text of
// AES-128-CBC ciphertext with PKCS #7 padding, whose plaintext is the raw digest.
#pragma once

#include <string>

// Stands in for an expected digest that was given but did not decipher. It is no
// hexadecimal text, so it never equals a computed digest: such a file always mismatches.
constexpr const char kUndecipherableDigest[] = "(undecipherable)";

// Key and initialisation vector of the patch servers, each used as its 16 raw bytes.
constexpr const char kDefaultHashKey[] = "key=M7c;Pd1&Xv3Q";
constexpr const char kDefaultHashIV[] = "iv%T8*wHb4Nq!s6Y";

// Deciphers enciphered (characters outside the Base64 alphabet, line breaks included, are
// skipped) into the plaintext as upper-case hexadecimal without separators. A null key or
// iv takes the default. The key's length is its string length and must be an AES key
// length (16, 24 or 32); the iv must have at least 16 characters, of which 16 are used.
// Returns false, with *out empty, on any failure of decoding, deciphering or padding; the
// failure is traced with its own message.
bool DecryptHash(const std::string& enciphered, std::string* out, const char* key = nullptr,
                 const char* iv = nullptr);

// The other way: enciphers plaintext (the raw digest bytes) into Base64 on one line, without
// line breaks, which DecryptHash reads back. Key and iv as for DecryptHash. False, with *out
// empty, when the key or iv is refused.
bool EncryptHash(const std::string& plaintext, std::string* out, const char* key = nullptr,
                 const char* iv = nullptr);
