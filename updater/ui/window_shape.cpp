// Runs of non-key pixels per row of a 24-bit bottom-up picture.
#include "window_shape.h"

#include <limits>

size_t Rgb24RowBytes(int32_t width) {
  if (width <= 0) return 0;
  const size_t pixels = static_cast<size_t>(width);
  // Keeps pixels * 3 + 3 from wrapping; a row too wide gives 0, which callers treat as failure.
  if (pixels > (std::numeric_limits<size_t>::max() - 3) / 3) return 0;
  // Width 5: 15 bytes rounded up to 16; width 4: 12 stays 12.
  return (pixels * 3 + 3) & ~static_cast<size_t>(3);
}

bool FindShapeRuns(const uint8_t* pixels, size_t size, int32_t width, int32_t height, uint32_t key,
                   std::vector<UiRect>* runs) {
  runs->clear();
  const size_t row_bytes = Rgb24RowBytes(width);
  if (pixels == nullptr || row_bytes == 0 || height <= 0) return false;
  // Dividing instead of multiplying row_bytes by height avoids overflow; extra bytes beyond the
  // last row are allowed.
  if (size / row_bytes < static_cast<size_t>(height)) return false;

  for (int32_t y = 0; y < height; ++y) {
    // Rows are stored bottom-up, so top row y reads buffer row height - 1 - y: for height 3, y = 0
    // reads the last stored row.
    const uint8_t* row = pixels + static_cast<size_t>(height - 1 - y) * row_bytes;
    auto is_key = [row, key](int32_t x) {
      const uint8_t* pixel = row + static_cast<size_t>(x) * 3;
      // Stored bytes are blue, green, red, so pixel[2] is red.
      return ShapeColour(pixel[2], pixel[1], pixel[0]) == key;
    };
    int32_t x = 0;
    while (x < width) {
      while (x < width && is_key(x)) ++x;
      if (x == width) break;
      const int32_t start = x;
      while (x < width && !is_key(x)) ++x;
      // Runs are half-open: a row K A A K with K the key gives (1, y, 3, y + 1).
      runs->push_back(UiRect{start, y, x, y + 1});
    }
  }
  return true;
}
