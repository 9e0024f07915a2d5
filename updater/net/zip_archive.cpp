#include "zip_archive.h"

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mbcs_text.h"
#include "platform/zip_reader_open.h"
#include "zip_memory_reader.h"

namespace {

struct ZipReaderCloser {
  void operator()(void* reader) const { unzClose(static_cast<unzFile>(reader)); }
};
using ZipReaderPtr = std::unique_ptr<void, ZipReaderCloser>;

}  // namespace

struct ZVZipArchive {
  ZipReaderPtr reader_owner;
  unzFile reader = nullptr;  // reader_owner's pointer
  bool has_password = false;
  std::string password;
  int32_t item_count = 0;
  int64_t item_size_limit = kZipItemSizeLimit;
  // The item being taken out, -1 when none.
  int32_t current_index = -1;
  uint64_t current_expected = 0;
  uint64_t current_delivered = 0;
};

namespace {

constexpr uint32_t kEncipheredFlag = 0x0001;
constexpr uint32_t kUtf8NameFlag = 0x0800;
constexpr int kStored = 0;
constexpr int kDeflated = 8;
constexpr uint32_t kMaxReadChunk = 1u << 30;  // the reader counts in int

ZVZipResult Finish(ZVZipResult code) {
  SetLastZipResult(code);
  return code;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// ASCII letters fold; in names of the ANSI code page the byte after a lead byte is compared
// exactly, since it may look like a letter. UTF-8 names have no such trail bytes.
bool NamesEqual(const char* stored, const char* wanted, bool ignore_case, bool utf8) {
  if (!ignore_case) return std::strcmp(stored, wanted) == 0;
  for (size_t i = 0;; ++i) {
    if (LowerAscii(stored[i]) != LowerAscii(wanted[i])) return false;
    if (stored[i] == '\0') return true;
    if (!utf8 && ZVIsLeadByte(static_cast<unsigned char>(stored[i]))) {
      ++i;
      if (stored[i] != wanted[i]) return false;
      if (stored[i] == '\0') return true;
    }
  }
}

ZVZipResult DirectoryError(int err) { return err == UNZ_ERRNO ? ZVZIP_READ_FAILED : ZVZIP_CORRUPT_RECORD; }

void CloseCurrentItem(ZVZipArchive* archive) {
  if (archive->current_index >= 0) unzCloseCurrentFile(archive->reader);
  archive->current_index = -1;
  archive->current_expected = 0;
  archive->current_delivered = 0;
}

// Moves the directory reader onto the item at index (0 <= index < item_count).
ZVZipResult GoToItem(ZVZipArchive* archive, int32_t index) {
  int err = unzGoToFirstFile(archive->reader);
  for (int32_t i = 0; err == UNZ_OK && i < index; ++i) err = unzGoToNextFile(archive->reader);
  return err == UNZ_OK ? ZVZIP_OK : DirectoryError(err);
}

bool IsReadableMethod(uLong method) { return method == kStored || method == kDeflated; }

// The local extra field of the current item. The reader reaches it only for the methods
// it can read; other items, which cannot be taken out anyway, get none. (The central
// copy is no way out: the reader's 32-bit build seeks wrongly after returning it.)
ZVZipResult ReadItemExtra(ZVZipArchive* archive, const unz_file_info64& info, std::vector<uint8_t>* extra) {
  extra->clear();
  if (!IsReadableMethod(info.compression_method)) return ZVZIP_OK;
  int err = unzOpenCurrentFile2(archive->reader, nullptr, nullptr, 1);  // raw: header only
  if (err != UNZ_OK) return DirectoryError(err);
  const int extra_size = unzGetLocalExtrafield(archive->reader, nullptr, 0);
  if (extra_size > 0) {
    extra->resize(static_cast<size_t>(extra_size));
    err = unzGetLocalExtrafield(archive->reader, extra->data(), static_cast<unsigned>(extra->size()));
  } else {
    extra->clear();
    err = extra_size;
  }
  unzCloseCurrentFile(archive->reader);
  return err < 0 ? DirectoryError(err) : ZVZIP_OK;
}

void ClearEntry(ZVZipEntry* entry) {
  std::memset(entry, 0, sizeof(*entry));
  entry->index = -1;
}

ZVZipResult FailFind(int32_t* index, ZVZipEntry* entry, ZVZipResult code) {
  if (index) *index = -1;
  if (entry) ClearEntry(entry);
  return Finish(code);
}

// Opens the item at index for taking out and makes it the current item.
ZVZipResult OpenItem(ZVZipArchive* archive, int32_t index) {
  ZVZipResult code = GoToItem(archive, index);
  if (code != ZVZIP_OK) return code;
  unz_file_info64 info;
  int err = unzGetCurrentFileInfo64(archive->reader, &info, nullptr, 0, nullptr, 0, nullptr, 0);
  if (err != UNZ_OK) return DirectoryError(err);
  // A bomb, or a size that lies upwards: the reader delivers no more than the entry names,
  // so the entry's size is what is checked.
  if (info.uncompressed_size > static_cast<ZPOS64_T>(archive->item_size_limit)) return ZVZIP_ITEM_TOO_LARGE;
  // The reader under the facade has no decipher; such an item can never be read right.
  if (info.flag & kEncipheredFlag) return ZVZIP_WRONG_PASSWORD;
  // Other methods must not reach the reader, which would inflate them as deflate.
  if (!IsReadableMethod(info.compression_method)) return ZVZIP_INFLATE_FAILED;
  err = unzOpenCurrentFile(archive->reader);
  if (err != UNZ_OK) return err == UNZ_ERRNO || err == UNZ_BADZIPFILE ? DirectoryError(err) : ZVZIP_INFLATE_FAILED;
  archive->current_index = index;
  archive->current_expected = info.uncompressed_size;
  archive->current_delivered = 0;
  return ZVZIP_OK;
}

// Wraps an opened reader in a handle; null, with ZVZIP_CANT_OPEN, when there is no reader or
// no directory in it.
ZVZipHandle AdoptReader(ZipReaderPtr reader, const char* password, int64_t item_size_limit) {
  unz_global_info64 global;
  if (!reader || unzGetGlobalInfo64(static_cast<unzFile>(reader.get()), &global) != UNZ_OK) {
    SetLastZipResult(ZVZIP_CANT_OPEN);
    return nullptr;
  }
  std::unique_ptr<ZVZipArchive> archive(new ZVZipArchive);
  archive->reader = static_cast<unzFile>(reader.get());
  archive->reader_owner = std::move(reader);
  archive->has_password = password != nullptr;
  if (password) archive->password = password;
  archive->item_size_limit = item_size_limit;
  archive->item_count = global.number_entry > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int32_t>(global.number_entry);
  SetLastZipResult(ZVZIP_OK);
  return archive.release();
}

}  // namespace

ZVZipHandle OpenArchive(const char* file_name, const char* password, int64_t item_size_limit) {
  if (file_name == nullptr || item_size_limit < 0) {
    SetLastZipResult(ZVZIP_BAD_ARGUMENTS);
    return nullptr;
  }
  return AdoptReader(ZipReaderPtr(OpenZipReader(file_name)), password, item_size_limit);
}

ZVZipHandle OpenArchiveInMemoryForTesting(const void* data, size_t size, const char* password,
                                          int64_t item_size_limit) {
  if ((data == nullptr && size != 0) || item_size_limit < 0) {
    SetLastZipResult(ZVZIP_BAD_ARGUMENTS);
    return nullptr;
  }
  return AdoptReader(ZipReaderPtr(OpenZipReaderInMemory(data, size)), password, item_size_limit);
}

ZVZipResult FindItem(ZVZipHandle handle, const char* name, bool ignore_case, int32_t* index, ZVZipEntry* entry) {
  if (handle == nullptr || name == nullptr) return FailFind(index, entry, ZVZIP_BAD_ARGUMENTS);
  if (std::strlen(name) >= kZipNameCapacity) return FailFind(index, entry, ZVZIP_BAD_ARGUMENTS);
  CloseCurrentItem(handle);
  if (handle->item_count == 0) return FailFind(index, entry, ZVZIP_ITEM_NOT_FOUND);

  int err = unzGoToFirstFile(handle->reader);
  for (int32_t i = 0; err == UNZ_OK; ++i, err = unzGoToNextFile(handle->reader)) {
    unz_file_info64 info;
    char stored[kZipNameCapacity] = {};
    err = unzGetCurrentFileInfo64(handle->reader, &info, stored, sizeof(stored), nullptr, 0, nullptr, 0);
    if (err != UNZ_OK) break;
    // Longer stored names are cut in the buffer and can match no name that fits.
    if (info.size_filename >= kZipNameCapacity) continue;
    if (!NamesEqual(stored, name, ignore_case, (info.flag & kUtf8NameFlag) != 0)) continue;

    std::vector<uint8_t> extra;
    ZVZipResult code = ReadItemExtra(handle, info, &extra);
    if (code != ZVZIP_OK) return FailFind(index, entry, code);
    const ZipEntryTimes times = ZipEntryTimesFor(static_cast<uint32_t>(info.dosDate), extra.data(), extra.size());
    if (index) *index = i;
    if (entry) {
      ClearEntry(entry);
      entry->index = i;
      std::memcpy(entry->name, stored, sizeof(entry->name));
      entry->name[kZipNameCapacity - 1] = '\0';
      entry->attributes = ZipEntryAttributes(static_cast<uint16_t>(info.version), static_cast<uint32_t>(info.external_fa));
      entry->access_time = times.access_time;
      entry->creation_time = times.creation_time;
      entry->modification_time = times.modification_time;
      entry->compressed_size = static_cast<int64_t>(info.compressed_size);
      entry->uncompressed_size = static_cast<int64_t>(info.uncompressed_size);
    }
    return Finish(ZVZIP_OK);
  }
  return FailFind(index, entry, err == UNZ_END_OF_LIST_OF_FILE ? ZVZIP_ITEM_NOT_FOUND : DirectoryError(err));
}

ZVZipResult ExtractItem(ZVZipHandle handle, int32_t index, void* buffer, uint32_t size, uint32_t* delivered) {
  if (delivered) *delivered = 0;
  if (handle == nullptr || buffer == nullptr || size == 0) return Finish(ZVZIP_BAD_ARGUMENTS);
  if (index < 0 || index >= handle->item_count) {
    CloseCurrentItem(handle);
    return Finish(ZVZIP_BAD_ARGUMENTS);
  }
  if (index != handle->current_index) {
    CloseCurrentItem(handle);
    ZVZipResult code = OpenItem(handle, index);
    if (code != ZVZIP_OK) return Finish(code);
  }

  // Fill the whole buffer unless the item ends first: the caller counts full pieces.
  char* out = static_cast<char*>(buffer);
  uint32_t filled = 0;
  while (filled < size) {
    const uint32_t want = size - filled < kMaxReadChunk ? size - filled : kMaxReadChunk;
    const int read = unzReadCurrentFile(handle->reader, out + filled, want);
    if (read < 0) {
      CloseCurrentItem(handle);
      return Finish(ZVZIP_INFLATE_FAILED);
    }
    if (read == 0) break;
    filled += static_cast<uint32_t>(read);
  }
  if (filled > 0) {
    handle->current_delivered += filled;
    if (delivered) *delivered = filled;
    return Finish(ZVZIP_MORE_DATA);
  }

  // Nothing left: the item is complete only when all of it arrived intact.
  const bool whole = handle->current_delivered == handle->current_expected;
  const int closed = unzCloseCurrentFile(handle->reader);
  handle->current_index = -1;
  handle->current_expected = 0;
  handle->current_delivered = 0;
  return Finish(whole && closed == UNZ_OK ? ZVZIP_OK : ZVZIP_INFLATE_FAILED);
}

ZVZipResult CloseArchive(ZVZipHandle handle) {
  if (handle == nullptr) return Finish(ZVZIP_BAD_ARGUMENTS);
  std::unique_ptr<ZVZipArchive> archive(handle);
  CloseCurrentItem(archive.get());
  return Finish(ZVZIP_OK);
}
