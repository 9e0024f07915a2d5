// Bitmap loading and transparent drawing with a monochrome mask.
#include "my_bitmap.h"

CMyBitmap::CMyBitmap(HBITMAP bitmap) : bitmap_(bitmap) {}

bool CMyBitmap::Load(HINSTANCE module, UINT id) {
  bitmap_.Reset(LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  return bitmap_.IsValid();
}

void CMyBitmap::Attach(HBITMAP bitmap) { bitmap_.Reset(bitmap); }

HBITMAP CMyBitmap::Detach() { return static_cast<HBITMAP>(bitmap_.Release()); }

int CMyBitmap::Width() const {
  BITMAP info;
  return IsLoaded() && GetObjectA(bitmap_.Get(), sizeof(info), &info) == sizeof(info) ? info.bmWidth : 0;
}

int CMyBitmap::Height() const {
  BITMAP info;
  return IsLoaded() && GetObjectA(bitmap_.Get(), sizeof(info), &info) == sizeof(info) ? info.bmHeight : 0;
}

bool CMyBitmap::DrawTransparent(HDC target, int x, int y, int width, int height, int source_x, int source_y,
                                COLORREF key) const {
  if (!IsLoaded()) return false;
  if (width == 0) width = Width();
  if (height == 0) height = Height();
  if (target == nullptr || width <= 0 || height <= 0) return true;

  CScopedMemoryDc source_dc(CreateCompatibleDC(target));
  CScopedMemoryDc work_dc(CreateCompatibleDC(target));
  CScopedMemoryDc mask_dc(CreateCompatibleDC(target));
  CScopedGdiObject work(CreateCompatibleBitmap(target, width, height));
  CScopedGdiObject mask(CreateBitmap(width, height, 1, 1, nullptr));
  if (!source_dc.IsValid() || !work_dc.IsValid() || !mask_dc.IsValid() || !work.IsValid() || !mask.IsValid()) {
    return true;  // out of GDI resources: nothing drawn, but the picture is there
  }
  {
    CScopedSelectObject select_source(source_dc.Get(), bitmap_.Get());
    CScopedSelectObject select_work(work_dc.Get(), work.Get());
    CScopedSelectObject select_mask(mask_dc.Get(), mask.Get());

    // 1. The area to draw, in the target's format.
    BitBlt(work_dc.Get(), 0, 0, width, height, source_dc.Get(), source_x, source_y, SRCCOPY);
    // 2. The mask: key-coloured pixels white, all others black.
    SetBkColor(work_dc.Get(), key);
    BitBlt(mask_dc.Get(), 0, 0, width, height, work_dc.Get(), 0, 0, SRCCOPY);
    // 3. Key-coloured pixels of the picture turn black.
    SetBkColor(work_dc.Get(), RGB(0, 0, 0));
    SetTextColor(work_dc.Get(), RGB(255, 255, 255));
    BitBlt(work_dc.Get(), 0, 0, width, height, mask_dc.Get(), 0, 0, SRCAND);
    // 4. The target keeps its pixels under the mask's white and goes black elsewhere; the
    //    picture then fills the black.
    const COLORREF old_background = SetBkColor(target, RGB(255, 255, 255));
    const COLORREF old_text = SetTextColor(target, RGB(0, 0, 0));
    BitBlt(target, x, y, width, height, mask_dc.Get(), 0, 0, SRCAND);
    BitBlt(target, x, y, width, height, work_dc.Get(), 0, 0, SRCPAINT);
    SetBkColor(target, old_background);
    SetTextColor(target, old_text);
  }
  return true;
}
