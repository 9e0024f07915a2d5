// Move-only owners of the Windows handles the update wizard and the starter control use: one
// template, with a small traits class per handle kind that names its invalid value and its
// close call. Closing keeps the thread's last-error value intact.
#pragma once

#include <windows.h>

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

struct KernelHandleTraits {  // threads, processes, mutexes, snapshots: null when absent
  using Handle = HANDLE;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle handle) { CloseHandle(handle); }
};

struct FileHandleTraits {  // files and Toolhelp snapshots: INVALID_HANDLE_VALUE when absent
  using Handle = HANDLE;
  static Handle Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(Handle handle) { CloseHandle(handle); }
};

struct RegKeyTraits {
  using Handle = HKEY;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle handle) { RegCloseKey(handle); }
};

struct GdiObjectTraits {  // bitmaps, regions, brushes: any HGDIOBJ
  using Handle = HGDIOBJ;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle handle) { DeleteObject(handle); }
};

struct MemoryDcTraits {  // device contexts made with CreateCompatibleDC
  using Handle = HDC;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle handle) { DeleteDC(handle); }
};

struct FindHandleTraits {  // FindFirstFile searches
  using Handle = HANDLE;
  static Handle Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(Handle handle) { FindClose(handle); }
};

struct WindowTraits {  // windows a program made for itself (hidden helpers)
  using Handle = HWND;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle handle) { DestroyWindow(handle); }
};

struct GlobalMemoryTraits {  // GlobalAlloc blocks not yet handed to the clipboard
  using Handle = HGLOBAL;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle handle) { GlobalFree(handle); }
};

struct LocalMemoryTraits {  // blocks the system hands out for LocalFree (security descriptors)
  using Handle = HLOCAL;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle handle) { LocalFree(handle); }
};

using CScopedKernelHandle = TScopedHandle<KernelHandleTraits>;
using CScopedFileHandle = TScopedHandle<FileHandleTraits>;
using CScopedRegKey = TScopedHandle<RegKeyTraits>;
using CScopedGdiObject = TScopedHandle<GdiObjectTraits>;
using CScopedMemoryDc = TScopedHandle<MemoryDcTraits>;
using CScopedFindHandle = TScopedHandle<FindHandleTraits>;
using CScopedWindow = TScopedHandle<WindowTraits>;
using CScopedGlobalMemory = TScopedHandle<GlobalMemoryTraits>;
using CScopedLocalMemory = TScopedHandle<LocalMemoryTraits>;

// A window's device context from GetDC, released with ReleaseDC.
class CScopedWindowDc {
 public:
  explicit CScopedWindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~CScopedWindowDc() {
    if (dc_ != nullptr) ReleaseDC(window_, dc_);
  }
  CScopedWindowDc(const CScopedWindowDc&) = delete;
  CScopedWindowDc& operator=(const CScopedWindowDc&) = delete;
  HDC Get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// Selects an object into a device context and puts the earlier one back when it goes.
class CScopedSelectObject {
 public:
  CScopedSelectObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~CScopedSelectObject() {
    if (previous_ != nullptr && previous_ != HGDI_ERROR) SelectObject(dc_, previous_);
  }
  CScopedSelectObject(const CScopedSelectObject&) = delete;
  CScopedSelectObject& operator=(const CScopedSelectObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};
