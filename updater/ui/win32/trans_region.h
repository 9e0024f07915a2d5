// A window's shape from a picture: the window keeps only the pixels whose colour is not the
// key colour.
#pragma once

#include <windows.h>

#include "my_bitmap.h"

class CHTransRegion {
 public:
  CHTransRegion() = default;
  virtual ~CHTransRegion() = default;

  // Shapes `window` after `bitmap`, over the size of `picture` (normally the same bitmap):
  // pixels of colour `key` are cut away, the rest stays, and the window is redrawn. The
  // window owns the shape afterwards. False, with the window unchanged, when the window is
  // missing, the picture is less than 2 pixels wide or has no rows, the bitmap is smaller
  // than the picture, or its pixels cannot be read (also when their 24-bit copy would not fit
  // the address space).
  bool SetRegionFromBitmap(HBITMAP bitmap, HWND window, COLORREF key, const CMyBitmap& picture);

 private:
  HBITMAP bitmap_ = nullptr;  // the bitmap last used; not owned
};
