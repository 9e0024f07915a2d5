// A bitmap the skinned controls draw: loaded from a module's bitmap resource (as a
// device-independent section, so its colours stay exact on any display) or handed in, and
// drawn with one colour left transparent.
#pragma once

#include <windows.h>

#include "win32/scoped_handle.h"

class CMyBitmap {
 public:
  CMyBitmap() = default;
  // Takes ownership of `bitmap`.
  explicit CMyBitmap(HBITMAP bitmap);
  virtual ~CMyBitmap() = default;
  CMyBitmap(CMyBitmap&&) = default;
  CMyBitmap& operator=(CMyBitmap&&) = default;

  // Replaces the bitmap by resource `id` of `module`; false (and no bitmap) when it is not
  // there.
  bool Load(HINSTANCE module, UINT id);
  // Takes ownership of `bitmap`, deleting the one held before.
  void Attach(HBITMAP bitmap);
  [[nodiscard]] HBITMAP Detach();

  bool IsLoaded() const { return bitmap_.IsValid(); }
  HBITMAP handle() const { return static_cast<HBITMAP>(bitmap_.Get()); }
  // Size in pixels; 0 without a bitmap.
  int Width() const;
  int Height() const;

  // Draws the area (source_x, source_y, width, height) of the bitmap at (x, y) of `target`,
  // leaving the target's pixels where the bitmap has the colour `key`. A width or height of 0
  // means the bitmap's own. False only when no bitmap is loaded.
  bool DrawTransparent(HDC target, int x, int y, int width, int height, int source_x, int source_y,
                       COLORREF key) const;

 private:
  CScopedGdiObject bitmap_;
};
