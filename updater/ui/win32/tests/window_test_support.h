// Helpers of the window tests: the test program's module, message pumping, and reading
// what a window draws.
#pragma once

#include <windows.h>

#include <vector>

#include "win32/scoped_handle.h"

HINSTANCE TestModule();

// Dispatches every queued message of this thread, through the dialog manager of `dialog`
// when given, as a dialog's message loop would.
void PumpMessages(HWND dialog = nullptr);

// A 24-bit picture in memory to draw into and read back, filled with `fill`.
class CTestCanvas {
 public:
  CTestCanvas(int width, int height, COLORREF fill);
  ~CTestCanvas() { SelectObject(dc_.Get(), previous_); }  // the bitmap must leave the DC first
  CTestCanvas(const CTestCanvas&) = delete;
  CTestCanvas& operator=(const CTestCanvas&) = delete;
  HDC dc() const { return dc_.Get(); }
  COLORREF Pixel(int x, int y) const { return GetPixel(dc_.Get(), x, y); }

 private:
  CScopedMemoryDc dc_;
  CScopedGdiObject bitmap_;
  HGDIOBJ previous_ = nullptr;
};

// What `window` draws in its client area, through WM_PRINTCLIENT.
COLORREF PrintedPixel(HWND window, int x, int y);

// A 24-bit device-independent bitmap from rows of colours, top-down.
HBITMAP MakeBitmap(const std::vector<std::vector<COLORREF>>& rows);
