// The zip reader facade: open an archive, find an item by name, take the item out into
// memory piece by piece, close the archive. Every operation stores its code as the
// process-wide last code (zip_result.h); none throws.
//
// One handle is used by one thread at a time. An item being taken out stays open inside
// the handle between ExtractItem calls; FindItem and CloseArchive close it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "zip_entry_info.h"
#include "zip_result.h"

struct ZVZipArchive;
typedef ZVZipArchive* ZVZipHandle;

constexpr size_t kZipNameCapacity = 260;  // stored names of up to 259 characters
// The most one item may inflate to, unless the archive is opened with another limit: far
// above any program the update wizard takes out, far below what fills a disk.
constexpr int64_t kZipItemSizeLimit = 256LL << 20;

struct ZVZipEntry {
  int32_t index;                 // position in the archive's directory, -1 when not found
  char name[kZipNameCapacity];   // the stored path
  uint32_t attributes;           // kZipAttr* bits
  uint64_t access_time;          // file times, UTC; 0 when unknown
  uint64_t creation_time;
  uint64_t modification_time;
  int64_t compressed_size;       // as the directory says, zip64 sizes included
  int64_t uncompressed_size;
};

// Null on failure, with the last code ZVZIP_CANT_OPEN (no file, or no zip directory in
// it) or ZVZIP_BAD_ARGUMENTS (a null name). Enciphered items cannot be taken out: the
// password is kept, but such items give ZVZIP_WRONG_PASSWORD. No item whose directory
// entry names more than item_size_limit bytes is taken out.
ZVZipHandle OpenArchive(const char* file_name, const char* password, int64_t item_size_limit = kZipItemSizeLimit);

// The same for an archive held in memory (data must outlive the handle), for tests and the
// fuzzer; ZVZIP_BAD_ARGUMENTS for null data with a size.
ZVZipHandle OpenArchiveInMemoryForTesting(const void* data, size_t size, const char* password,
                                          int64_t item_size_limit = kZipItemSizeLimit);

// Finds the item whose stored name equals name (ASCII letters without regard to case when
// ignore_case is set). On success fills *index and *entry (either may be null) and returns
// ZVZIP_OK. When absent: *index = -1, *entry zero-filled with index -1, ZVZIP_ITEM_NOT_FOUND.
// A name of kZipNameCapacity characters or more cannot be held: ZVZIP_BAD_ARGUMENTS.
// ZVZIP_CORRUPT_RECORD or ZVZIP_READ_FAILED when the directory or the item's local header
// cannot be read.
ZVZipResult FindItem(ZVZipHandle handle, const char* name, bool ignore_case, int32_t* index, ZVZipEntry* entry);

// Takes the item at index out in pieces of up to size bytes. Every call that delivers
// bytes fills the buffer (only the item's last piece may be shorter) and returns
// ZVZIP_MORE_DATA, also for the last piece; *delivered (optional) gets the count. The call
// after the last piece delivers nothing and returns ZVZIP_OK, but only when the whole item
// arrived with the right CRC-32; otherwise ZVZIP_INFLATE_FAILED. A damaged stream gives
// ZVZIP_INFLATE_FAILED, and the piece in which the damage was found is not delivered.
// After any error the item is closed. ZVZIP_BAD_ARGUMENTS for no handle or buffer, size
// 0 or an index outside the directory. ZVZIP_ITEM_TOO_LARGE, with nothing delivered, for an
// item above the archive's item size limit. An item never yields more than its directory
// entry names, whatever its stream holds.
ZVZipResult ExtractItem(ZVZipHandle handle, int32_t index, void* buffer, uint32_t size,
                        uint32_t* delivered = nullptr);

// Closes the archive and frees the handle; ZVZIP_BAD_ARGUMENTS for no handle.
ZVZipResult CloseArchive(ZVZipHandle handle);

// Owns a handle and closes it when it goes, leaving the last code as it was.
struct ZVZipArchiveCloser {
  void operator()(ZVZipArchive* handle) const {
    const ZVZipResult last = GetLastZipResult();
    CloseArchive(handle);
    SetLastZipResult(last);
  }
};
using ZVZipArchivePtr = std::unique_ptr<ZVZipArchive, ZVZipArchiveCloser>;
