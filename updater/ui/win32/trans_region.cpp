// Window shapes: the picture's pixels through GetDIBits, its runs of non-key pixels as
// rectangles, the rectangles as one region.
#include "trans_region.h"

#include <algorithm>
#include <limits>
#include <new>
#include <vector>

#include "trace.h"
#include "win32/scoped_handle.h"
#include "window_shape.h"

namespace {

// Rectangles per ExtCreateRegion call; some systems refuse very long rectangle lists.
constexpr size_t kRectsPerBatch = 2000;

HRGN RegionFromRects(const UiRect* rects, size_t count) {
  std::vector<BYTE> data(sizeof(RGNDATAHEADER) + count * sizeof(RECT));
  auto* region_data = reinterpret_cast<RGNDATA*>(data.data());
  RGNDATAHEADER& header = region_data->rdh;
  header.dwSize = sizeof(RGNDATAHEADER);
  header.iType = RDH_RECTANGLES;
  header.nCount = static_cast<DWORD>(count);
  header.nRgnSize = static_cast<DWORD>(count * sizeof(RECT));
  header.rcBound = RECT{std::numeric_limits<LONG>::max(), std::numeric_limits<LONG>::max(),
                        std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::min()};
  auto* out = reinterpret_cast<RECT*>(region_data->Buffer);
  for (size_t i = 0; i < count; ++i) {
    out[i] = RECT{rects[i].left, rects[i].top, rects[i].right, rects[i].bottom};
    header.rcBound.left = std::min(header.rcBound.left, out[i].left);
    header.rcBound.top = std::min(header.rcBound.top, out[i].top);
    header.rcBound.right = std::max(header.rcBound.right, out[i].right);
    header.rcBound.bottom = std::max(header.rcBound.bottom, out[i].bottom);
  }
  return ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), region_data);
}

// The union of `rects`; an empty region when there are none. Null when out of resources.
HRGN RegionFromRuns(const std::vector<UiRect>& rects) {
  CScopedGdiObject region(CreateRectRgn(0, 0, 0, 0));
  if (!region.IsValid()) return nullptr;
  for (size_t start = 0; start < rects.size(); start += kRectsPerBatch) {
    const size_t count = std::min(kRectsPerBatch, rects.size() - start);
    CScopedGdiObject batch(RegionFromRects(rects.data() + start, count));
    if (!batch.IsValid()) return nullptr;
    if (CombineRgn(static_cast<HRGN>(region.Get()), static_cast<HRGN>(region.Get()),
                   static_cast<HRGN>(batch.Get()), RGN_OR) == ERROR) {
      return nullptr;
    }
  }
  return static_cast<HRGN>(region.Release());
}

// The colour as the shape code compares it, from a COLORREF (0x00bbggrr).
uint32_t KeyOf(COLORREF key) { return ShapeColour(GetRValue(key), GetGValue(key), GetBValue(key)); }

}  // namespace

bool CHTransRegion::SetRegionFromBitmap(HBITMAP bitmap, HWND window, COLORREF key, const CMyBitmap& picture) {
  const int width = picture.Width();
  const int height = picture.Height();
  if (window == nullptr || bitmap == nullptr || height <= 0 || width - 1 <= 0) return false;
  BITMAP info;
  if (GetObjectA(bitmap, sizeof(info), &info) != sizeof(info) || info.bmWidth < width || info.bmHeight < height) {
    return false;
  }
  bitmap_ = bitmap;

  // The whole bitmap is read at its own size, then the picture's area (its top-left
  // corner) is cut out of it.
  const size_t bitmap_row_bytes = Rgb24RowBytes(info.bmWidth);
  const size_t row_bytes = Rgb24RowBytes(width);
  // The picture is no larger than the bitmap, so this bounds both copies.
  if (bitmap_row_bytes == 0 ||
      bitmap_row_bytes > std::numeric_limits<size_t>::max() / static_cast<size_t>(info.bmHeight)) {
    return false;
  }
  std::vector<uint8_t> bitmap_pixels;
  std::vector<uint8_t> pixels;
  try {
    bitmap_pixels.resize(bitmap_row_bytes * static_cast<size_t>(info.bmHeight));
    pixels.resize(row_bytes * static_cast<size_t>(height));
  } catch (const std::bad_alloc&) {
    return false;
  }
  BITMAPINFO format = {};
  format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  format.bmiHeader.biWidth = info.bmWidth;
  format.bmiHeader.biHeight = info.bmHeight;  // positive: bottom-up rows
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 24;
  format.bmiHeader.biCompression = BI_RGB;
  int rows = 0;
  {
    CScopedWindowDc dc(window);
    if (dc.Get() == nullptr) return false;
    rows = GetDIBits(dc.Get(), bitmap, 0, static_cast<UINT>(info.bmHeight), bitmap_pixels.data(), &format,
                     DIB_RGB_COLORS);
  }
  if (rows < info.bmHeight) {
    ZVTrace("[window shape: pixels not read][%d of %ld rows]", rows, info.bmHeight);
    return false;
  }
  // Bottom-up: the picture's rows are the bitmap's last `height` rows in the buffer.
  for (int y = 0; y < height; ++y) {
    const uint8_t* from = bitmap_pixels.data() + static_cast<size_t>(info.bmHeight - height + y) * bitmap_row_bytes;
    std::copy(from, from + static_cast<size_t>(width) * 3, pixels.data() + static_cast<size_t>(y) * row_bytes);
  }

  std::vector<UiRect> runs;
  if (!FindShapeRuns(pixels.data(), pixels.size(), width, height, KeyOf(key), &runs)) return false;
  CScopedGdiObject region(RegionFromRuns(runs));
  if (!region.IsValid()) return false;
  if (SetWindowRgn(window, static_cast<HRGN>(region.Get()), TRUE) == 0) return false;
  (void)region.Release();  // the window's now
  return true;
}
