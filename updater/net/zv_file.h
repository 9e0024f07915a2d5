// CZVFile: the owner of one Win32 file handle with 64-bit sizes and positions; closes it on
// destruction. Move-only; used by one thread.
#pragma once

#include <windows.h>

#include <cstdint>

class CZVFile {
 public:
  enum OpenMode {
    kRead = 0,         // read access; the file must exist
    kOpenOrCreate = 1, // write access; opened, or created when missing; contents kept
    kCreateEmpty = 2,  // write access; always created empty
    kCreateNew = 3,    // write access; created empty, only when no file has the name
  };
  enum Origin { kBegin = FILE_BEGIN, kCurrent = FILE_CURRENT, kEnd = FILE_END };

  CZVFile() = default;
  virtual ~CZVFile();
  CZVFile(CZVFile&& other) noexcept;
  CZVFile& operator=(CZVFile&& other) noexcept;
  CZVFile(const CZVFile&) = delete;
  CZVFile& operator=(const CZVFile&) = delete;

  // Opens path in the mode (any other value than 1, 2 or 3 reads), letting others read it;
  // attributes go to the system unchanged. True when open afterwards; false when a handle
  // is already open or the system refuses.
  bool Open(const char* path, int mode, DWORD attributes = FILE_ATTRIBUTE_NORMAL);
  bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
  // The system's close result, or -1 when nothing was open.
  int Close();

  // The size in bytes; 0 when closed or when the size cannot be read.
  int64_t GetSize() const;
  // Moves the position; *new_position (when given) receives it. False when closed or on failure.
  bool Seek(int64_t distance, Origin origin, int64_t* new_position = nullptr);
  // Seeks, then cuts the file at that position.
  bool Truncate(int64_t distance, Origin origin);
  // Writes length bytes at the position; true only when all of them were written.
  bool Write(const void* buffer, DWORD length);

  HANDLE GetHandle() const { return handle_; }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};
