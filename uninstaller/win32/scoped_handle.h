// Move-only owners of the Windows handles the uninstaller uses: one template, with a small
// traits class per handle kind that names its invalid value and its close call. Closing
// keeps the thread's last-error value intact.
#pragma once

#include <windows.h>
#include <objbase.h>

template <typename Traits>
class TScopedHandle {
 public:
  using Handle = typename Traits::Handle;

  TScopedHandle() : handle_(Traits::Invalid()) {}
  explicit TScopedHandle(Handle handle) : handle_(handle) {}
  ~TScopedHandle() { Close(); }
  TScopedHandle(TScopedHandle&& other) noexcept : handle_(other.Release()) {}
  TScopedHandle& operator=(TScopedHandle&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  TScopedHandle(const TScopedHandle&) = delete;
  TScopedHandle& operator=(const TScopedHandle&) = delete;

  bool IsValid() const { return handle_ != Traits::Invalid(); }
  Handle Get() const { return handle_; }
  // For calls that fill a handle: closes the current one first.
  Handle* Receive() {
    Close();
    return &handle_;
  }
  [[nodiscard]] Handle Release() {
    const Handle handle = handle_;
    handle_ = Traits::Invalid();
    return handle;
  }
  void Reset(Handle handle) {
    Close();
    handle_ = handle;
  }
  void Close() {
    if (!IsValid()) return;
    const DWORD error = GetLastError();
    Traits::Close(handle_);
    SetLastError(error);
    handle_ = Traits::Invalid();
  }

 private:
  Handle handle_;
};

struct KernelHandleTraits {  // threads, processes, events: null when absent
  using Handle = HANDLE;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle handle) { CloseHandle(handle); }
};

struct FileHandleTraits {  // files: INVALID_HANDLE_VALUE when absent
  using Handle = HANDLE;
  static Handle Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(Handle handle) { CloseHandle(handle); }
};

struct FindHandleTraits {
  using Handle = HANDLE;
  static Handle Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(Handle handle) { FindClose(handle); }
};

struct RegKeyTraits {
  using Handle = HKEY;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle handle) { RegCloseKey(handle); }
};

struct BitmapTraits {
  using Handle = HBITMAP;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle handle) { DeleteObject(handle); }
};

template <typename Interface>
struct ComInterfaceTraits {  // a COM reference: released
  using Handle = Interface*;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle handle) { handle->Release(); }
};

template <typename Data>
struct CoTaskMemoryTraits {  // memory a COM call returned
  using Handle = Data*;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle handle) { CoTaskMemFree(handle); }
};

using CScopedKernelHandle = TScopedHandle<KernelHandleTraits>;
using CScopedFileHandle = TScopedHandle<FileHandleTraits>;
using CScopedFindHandle = TScopedHandle<FindHandleTraits>;
using CScopedRegKey = TScopedHandle<RegKeyTraits>;
using CScopedBitmap = TScopedHandle<BitmapTraits>;
