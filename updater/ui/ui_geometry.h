// Plain rectangles and sizes in pixels for the skinned controls' logic, so that it needs no
// Windows header. Rectangles are half-open: right and bottom lie just outside.
#pragma once

#include <cstdint>

struct UiRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  int32_t width() const { return right - left; }
  int32_t height() const { return bottom - top; }
  bool operator==(const UiRect& other) const {
    return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
  }
};

struct UiSize {
  int32_t width = 0;
  int32_t height = 0;

  bool operator==(const UiSize& other) const { return width == other.width && height == other.height; }
};
