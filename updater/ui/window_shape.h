// Window shapes from pictures: every row's runs of pixels whose colour differs from a key
// colour, as one-pixel-high rectangles whose union is the shape.
//
// The pixels are a 24-bit bottom-up copy of the picture, as a device-independent bitmap
// holds them: each row is blue, green, red per pixel, padded to a multiple of 4 bytes, and
// the picture's bottom row comes first. Rectangles use top-down coordinates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ui_geometry.h"

// Bytes per row of a 24-bit picture `width` pixels wide (rounded up to a multiple of 4), or 0
// when the width is not positive or the row would not fit a size_t.
size_t Rgb24RowBytes(int32_t width);

// A colour as the shape code compares it: red * 65536 + green * 256 + blue.
constexpr uint32_t ShapeColour(uint8_t red, uint8_t green, uint8_t blue) {
  return (static_cast<uint32_t>(red) << 16) | (static_cast<uint32_t>(green) << 8) | blue;
}

// Appends to `runs` one rectangle (start, y, end, y + 1) per run of non-key pixels, rows from
// the top, runs from the left. A picture made only of the key colour gives none. Returns
// false, leaving `runs` empty, when the sizes are not positive or `size` bytes cannot hold
// `height` rows.
bool FindShapeRuns(const uint8_t* pixels, size_t size, int32_t width, int32_t height, uint32_t key,
                   std::vector<UiRect>* runs);
