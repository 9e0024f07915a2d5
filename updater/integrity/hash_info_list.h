// The hash-information list that lies next to every update-information script: an INI
// text whose section "ZarvoHashInfo" maps bare file names to enciphered digests (Base64 of
// AES-128-CBC with the default key and vector, see hash_decrypt.h) and whose section
// "ZarvoHashConfig" holds "CheckType" (0 strict, 1 off, 2 report only; 0 when absent).
// A script at .../list.htm has its list at .../list_hash.htm.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CFileHashInfo;

constexpr size_t kHashInfoSectionSize = 32768;
// The largest list fetched: it is a small INI text, of which one 32 KiB section is read.
constexpr int64_t kHashInfoListLimit = 65536;
extern const char kHashInfoSection[];        // "ZarvoHashInfo"
extern const char kHashConfigSection[];      // "ZarvoHashConfig"
extern const char kHashConfigCheckTypeKey[];  // "CheckType"

// Replaces ".htm" by "_hash.htm" (case-sensitive); false, with nothing derived, unless the
// script URL holds ".htm" exactly once.
bool DeriveHashInfoUrl(const std::string& script_url, std::string* hash_info_url);

// Adds the entries of an INI section as the system's section reader returns it ("name=value"
// texts, each ended by a NUL, the last by two; at most size bytes are read) to verifier: each
// value is deciphered, trimmed of white space and added under its name, the first entry of a
// name winning. Entries without '=' or with an empty name are skipped; an entry that does not
// decipher is traced and noted as undecipherable (CFileHashInfo::AddUndecipherableDigest).
void AddHashInfoEntries(const char* section, size_t size, CFileHashInfo* verifier);
