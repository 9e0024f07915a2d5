// Result codes of the zip reader facade (zip_archive.h) and the process-wide last code.
// This header is the one table of them.
#pragma once

#include <cstdint>

typedef uint32_t ZVZipResult;

// X(code, name)
#define ZV_ZIP_RESULT_TABLE(X)          \
  X(0x00000000, ZVZIP_OK)               \
  X(0x00000200, ZVZIP_CANT_OPEN)        \
  X(0x00000500, ZVZIP_ITEM_NOT_FOUND)   \
  X(0x00000600, ZVZIP_MORE_DATA)        \
  X(0x00000700, ZVZIP_CORRUPT_RECORD)   \
  X(0x00000800, ZVZIP_READ_FAILED)      \
  X(0x00000900, ZVZIP_ITEM_TOO_LARGE)   \
  X(0x00001000, ZVZIP_WRONG_PASSWORD)   \
  X(0x00010000, ZVZIP_BAD_ARGUMENTS)    \
  X(0x00080000, ZVZIP_NOT_READING_HANDLE) \
  X(0x05000000, ZVZIP_INFLATE_FAILED)

enum ZVZipResultCode : ZVZipResult {
#define ZV_ZIP_RESULT_ENUM(code, name) name = code,
  ZV_ZIP_RESULT_TABLE(ZV_ZIP_RESULT_ENUM)
#undef ZV_ZIP_RESULT_ENUM
};

// The code's name, or null for a code outside the table.
const char* GetZipResultName(ZVZipResult code);

// The code of the most recent facade operation in this process (any thread).
ZVZipResult GetLastZipResult();
void SetLastZipResult(ZVZipResult code);
