#include "zv_file.h"

#include <utility>

CZVFile::~CZVFile() { Close(); }

CZVFile::CZVFile(CZVFile&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}

CZVFile& CZVFile::operator=(CZVFile&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE);
  }
  return *this;
}

bool CZVFile::Open(const char* path, int mode, DWORD attributes) {
  if (IsOpen() || path == nullptr) return false;
  DWORD access = GENERIC_READ;
  DWORD disposition = OPEN_EXISTING;
  if (mode == kOpenOrCreate) {
    access = GENERIC_WRITE;
    disposition = OPEN_ALWAYS;
  } else if (mode == kCreateEmpty) {
    access = GENERIC_WRITE;
    disposition = CREATE_ALWAYS;
  } else if (mode == kCreateNew) {
    access = GENERIC_WRITE;
    disposition = CREATE_NEW;
  }
  handle_ = CreateFileA(path, access, FILE_SHARE_READ, nullptr, disposition, attributes, nullptr);
  return IsOpen();
}

int CZVFile::Close() {
  if (!IsOpen()) return -1;
  const BOOL closed = CloseHandle(handle_);
  handle_ = INVALID_HANDLE_VALUE;
  return closed;
}

int64_t CZVFile::GetSize() const {
  if (!IsOpen()) return 0;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(handle_, &size)) return 0;
  return size.QuadPart;
}

bool CZVFile::Seek(int64_t distance, Origin origin, int64_t* new_position) {
  if (!IsOpen()) return false;
  LARGE_INTEGER move;
  move.QuadPart = distance;
  LARGE_INTEGER moved;
  if (!SetFilePointerEx(handle_, move, &moved, static_cast<DWORD>(origin))) return false;
  if (new_position != nullptr) *new_position = moved.QuadPart;
  return true;
}

bool CZVFile::Truncate(int64_t distance, Origin origin) {
  return Seek(distance, origin) && SetEndOfFile(handle_);
}

bool CZVFile::Write(const void* buffer, DWORD length) {
  if (!IsOpen()) return false;
  DWORD written = 0;
  return WriteFile(handle_, buffer, length, &written, nullptr) && written == length;
}
