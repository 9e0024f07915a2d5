// libFuzzer target: the zip reader facade over whole archives, opened in memory. Every item
// the directory lists is found by name and taken out in pieces of a size the last byte
// picks. Invariants: no item yields more than its entry names nor more than the item size
// limit; every piece but the last fills the buffer; success means the whole item arrived;
// a found entry is the item at its index, with a terminated name.
#include <unzip.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "zip_archive.h"
#include "zip_memory_reader.h"

namespace {

void Require(bool condition, int line = __builtin_LINE()) {
  if (condition) return;
  std::fprintf(stderr, "invariant broken at line %d of the fuzz target\n", line);
  std::abort();
}

constexpr int64_t kItemLimit = 1 << 20;  // bombs stop early and the run stays fast
constexpr int32_t kItemsTried = 16;

// Stored names, in directory order, read by the reader underneath the facade.
std::vector<std::string> ListNames(const uint8_t* data, size_t size) {
  std::vector<std::string> names;
  unzFile reader = OpenZipReaderInMemory(data, size);
  if (reader == nullptr) return names;
  for (int err = unzGoToFirstFile(reader); err == UNZ_OK && names.size() < kItemsTried;
       err = unzGoToNextFile(reader)) {
    char name[kZipNameCapacity + 1] = {};
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(reader, &info, name, sizeof(name) - 1, nullptr, 0, nullptr, 0) != UNZ_OK) break;
    names.push_back(info.size_filename < kZipNameCapacity ? name : "");
  }
  unzClose(reader);
  return names;
}

void TakeOut(ZVZipHandle archive, int32_t index, int64_t named_size, uint32_t piece) {
  std::vector<char> buffer(piece);
  int64_t total = 0;
  bool short_piece = false;
  for (int calls = 0; calls < 4096; ++calls) {
    uint32_t delivered = UINT32_MAX;
    const ZVZipResult result = ExtractItem(archive, index, buffer.data(), piece, &delivered);
    if (result == ZVZIP_MORE_DATA) {
      Require(delivered > 0 && delivered <= piece);
      Require(!short_piece);  // only the last piece may be short
      short_piece = delivered < piece;
      total += delivered;
      Require(total <= kItemLimit);
      if (named_size >= 0) Require(total <= named_size);
      continue;
    }
    Require(delivered == 0);
    if (result == ZVZIP_OK && named_size >= 0) Require(total == named_size);
    return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint32_t piece = 1 + data[size - 1] % 64 * 97;

  ZVZipArchivePtr archive(OpenArchiveInMemoryForTesting(data, size, nullptr, kItemLimit));
  if (!archive) return 0;
  const std::vector<std::string> names = ListNames(data, size);
  for (size_t i = 0; i < names.size(); ++i) {
    int64_t named_size = -1;
    if (!names[i].empty()) {
      int32_t index = -2;
      ZVZipEntry entry;
      const ZVZipResult found = FindItem(archive.get(), names[i].c_str(), (piece & 1) != 0, &index, &entry);
      if (found == ZVZIP_OK) {
        Require(index >= 0 && index <= static_cast<int32_t>(i) && entry.index == index);
        Require(std::memchr(entry.name, '\0', sizeof(entry.name)) != nullptr);
        if (index == static_cast<int32_t>(i)) named_size = entry.uncompressed_size;
      } else {
        Require(index == -1 && entry.index == -1);
      }
    }
    TakeOut(archive.get(), static_cast<int32_t>(i), named_size, piece);
  }
  // Out of range and repeated calls are refused or start over, never read stray memory.
  char byte;
  Require(ExtractItem(archive.get(), -1, &byte, 1) == ZVZIP_BAD_ARGUMENTS);
  Require(ExtractItem(archive.get(), static_cast<int32_t>(INT32_MAX), &byte, 1) == ZVZIP_BAD_ARGUMENTS);
  return 0;
}
