// Helpers of the zip tests: the archives written at build time next to the test program,
// the payloads the items must yield, and an extraction loop that takes an item out the
// way the update procedure does.
#pragma once

#include <cstdint>
#include <string>

#include "zip_archive.h"

namespace zvziptest {

constexpr uint64_t kTicksPerSecond = 10000000;

// A file of the fixture folder (bin/zip_fixtures).
std::string FixturePath(const std::string& name);
// The bytes an item must yield, from payload/<name>.
std::string Payload(const std::string& name);
// Whether the fixture writer found the tool ("zip", "7z").
bool ToolWasFound(const std::string& tool);

struct Extraction {
  std::string data;    // what the caller wrote
  ZVZipResult final_code = ZVZIP_OK;
  int calls = 0;
  bool counts_agree = true;  // every delivered count matched the caller's own reckoning
};

// Calls ExtractItem with a 4096-byte buffer until it stops returning ZVZIP_MORE_DATA. For
// ZVZIP_MORE_DATA and ZVZIP_OK it writes min(4096, uncompressed size - written) bytes, as
// the update procedure does; after any other code it writes nothing more.
Extraction ExtractLikeUpdater(ZVZipHandle handle, int32_t index, int64_t uncompressed_size);

// Opens the fixture and finds the item, ignoring case; fails the test when either fails.
ZVZipArchivePtr OpenFixture(const std::string& archive);
ZVZipEntry FindOrFail(ZVZipHandle handle, const std::string& name);

// The UTC file time of a local wall-clock file time, under this system's time zone.
uint64_t LocalToUtc(uint64_t local_file_time);

}  // namespace zvziptest
