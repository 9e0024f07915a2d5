// The reader's file functions over a block of memory, with the semantics of a read-only
// file: seeking past the end is allowed, reading there gives nothing.
#include "zip_memory_reader.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace {

struct MemorySource {
  const unsigned char* data;
  uint64_t size;
};

struct MemoryFile {
  MemorySource source;
  uint64_t position;
};

voidpf ZCALLBACK OpenMemory(voidpf, const void* source, int mode) {
  if ((mode & ZLIB_FILEFUNC_MODE_WRITE) != 0 || source == nullptr) return nullptr;
  return new (std::nothrow) MemoryFile{*static_cast<const MemorySource*>(source), 0};
}

uLong ZCALLBACK ReadMemory(voidpf, voidpf stream, void* buffer, uLong size) {
  MemoryFile* file = static_cast<MemoryFile*>(stream);
  if (file->position >= file->source.size) return 0;
  const uint64_t left = file->source.size - file->position;
  const uLong count = left < size ? static_cast<uLong>(left) : size;
  std::memcpy(buffer, file->source.data + file->position, count);
  file->position += count;
  return count;
}

uLong ZCALLBACK WriteMemory(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK TellMemory(voidpf, voidpf stream) { return static_cast<MemoryFile*>(stream)->position; }

long ZCALLBACK SeekMemory(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  MemoryFile* file = static_cast<MemoryFile*>(stream);
  uint64_t base = 0;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
      break;
    case ZLIB_FILEFUNC_SEEK_CUR:
      base = file->position;
      break;
    case ZLIB_FILEFUNC_SEEK_END:
      base = file->source.size;
      break;
    default:
      return -1;
  }
  if (offset > INT64_MAX - base) return -1;
  file->position = base + offset;
  return 0;
}

int ZCALLBACK CloseMemory(voidpf, voidpf stream) {
  delete static_cast<MemoryFile*>(stream);
  return 0;
}

int ZCALLBACK MemoryError(voidpf, voidpf) { return 0; }

}  // namespace

unzFile OpenZipReaderInMemory(const void* data, size_t size) {
  if (data == nullptr && size != 0) return nullptr;
  const MemorySource source = {static_cast<const unsigned char*>(data), size};
  zlib_filefunc64_def functions = {};
  functions.zopen64_file = OpenMemory;
  functions.zread_file = ReadMemory;
  functions.zwrite_file = WriteMemory;
  functions.ztell64_file = TellMemory;
  functions.zseek64_file = SeekMemory;
  functions.zclose_file = CloseMemory;
  functions.zerror_file = MemoryError;
  // The reader copies the source when it opens its stream, so a local one is enough.
  return unzOpen2_64(&source, &functions);
}
