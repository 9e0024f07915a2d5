// Shapes from pictures: runs of non-key pixels in a 24-bit bottom-up buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window_shape.h"

namespace {

// ShapeColour puts its first argument in the high byte, so kKey is 0x123456, as checked below.
constexpr uint32_t kMagenta = ShapeColour(0xFF, 0x00, 0xFF);
constexpr uint32_t kKey = ShapeColour(0x12, 0x34, 0x56);

// A picture from rows written top-down: '.' is the key colour kKey, 'X' white, 'r' the key's
// bytes in reverse order (blue 0x12, red 0x56), which is not the key.
std::vector<uint8_t> Picture(const std::vector<std::string>& rows) {
  const int32_t width = static_cast<int32_t>(rows.front().size());
  // Each buffer row is padded to a multiple of 4 bytes, so 5 pixels take 16 bytes, not 15.
  const size_t row_bytes = Rgb24RowBytes(width);
  std::vector<uint8_t> pixels(row_bytes * rows.size(), 0xEE);  // padding is never read as pixels
  for (size_t y = 0; y < rows.size(); ++y) {
    // The buffer is bottom-up: the first text row lands in the last buffer row, at offset 2 *
    // row_bytes when there are 3 rows.
    uint8_t* row = pixels.data() + (rows.size() - 1 - y) * row_bytes;
    for (size_t x = 0; x < rows[y].size(); ++x) {
      uint8_t* pixel = row + x * 3;  // blue, green, red
      switch (rows[y][x]) {
        // The key is stored as blue 0x56, green 0x34, red 0x12, which matches ShapeColour(0x12,
        // 0x34, 0x56) with red as the first argument.
        case '.': pixel[0] = 0x56, pixel[1] = 0x34, pixel[2] = 0x12; break;
        case 'r': pixel[0] = 0x12, pixel[1] = 0x34, pixel[2] = 0x56; break;
        default: pixel[0] = pixel[1] = pixel[2] = 0xFF; break;
      }
    }
  }
  return pixels;
}

// The runs are expected in order, top row first and left to right within a row, each one pixel
// high and half-open.
struct ShapeCase {
  const char* name;
  std::vector<std::string> rows;
  std::vector<UiRect> runs;
};

class ShapeRunsTest : public testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeRunsTest, FindsEveryRunOfEveryRowFromTheTop) {
  const ShapeCase& c = GetParam();
  const std::vector<uint8_t> pixels = Picture(c.rows);
  std::vector<UiRect> runs;
  ASSERT_TRUE(FindShapeRuns(pixels.data(), pixels.size(), static_cast<int32_t>(c.rows.front().size()),
                            static_cast<int32_t>(c.rows.size()), kKey, &runs));
  // The counts are compared first so that the element loop never indexes past the expected runs.
  ASSERT_EQ(c.runs.size(), runs.size());
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(c.runs[i], runs[i]) << "run " << i << ": " << runs[i].left << "," << runs[i].top << ","
                                  << runs[i].right << "," << runs[i].bottom;
  }
}

// The lambda makes each case's name the test's name, so every name must be unique and usable as an
// identifier.
INSTANTIATE_TEST_SUITE_P(
    Pictures, ShapeRunsTest,
    testing::Values(
        ShapeCase{"AllKeyGivesNoShape", {"....", "....", "...."}, {}},
        ShapeCase{"TwoRunsInOneRow", {"..XX.XXX.."}, {{2, 0, 4, 1}, {5, 0, 8, 1}}},
        ShapeCase{"RunsTouchBothEdges", {"XX..X"}, {{0, 0, 2, 1}, {4, 0, 5, 1}}},
        ShapeCase{"WholeRow", {"XXXXX"}, {{0, 0, 5, 1}}},
        ShapeCase{"RowsComeTopDown", {"X....", ".X...", "..XXX"}, {{0, 0, 1, 1}, {1, 1, 2, 2}, {2, 2, 5, 3}}},
        ShapeCase{"RoundedCorners", {".XXX.", "XXXXX", ".XXX."}, {{1, 0, 4, 1}, {0, 1, 5, 2}, {1, 2, 4, 3}}},
        ShapeCase{"KeyBytesInTheOtherOrderAreNotTheKey", {".r.."}, {{1, 0, 2, 1}}},
        ShapeCase{"OnePixelPicture", {"X"}, {{0, 0, 1, 1}}}),
    [](const testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

// Magenta has equal red and blue, so reading its bytes in either order gives the same value.
TEST(ShapeRunsTest, MagentaIsTheSameInBothByteOrders) {
  EXPECT_EQ(0xFF00FFu, kMagenta);
  EXPECT_EQ(0x123456u, kKey);
}

TEST(ShapeRunsTest, RejectsSizesTheBufferCannotHold) {
  const std::vector<uint8_t> pixels = Picture({"XXXXX", "XXXXX"});  // 16 bytes per row
  // The output starts non-empty, so each case also shows that a refused call clears it.
  std::vector<UiRect> runs{{1, 1, 2, 2}};
  struct Bad {
    const char* what;
    const uint8_t* data;
    size_t size;
    int32_t width, height;
  };
  // Two rows of 16 bytes need 32; 3 rows need 48, and a width of 11 needs 36 bytes per row, so 72
  // in all.
  const Bad cases[] = {
      {"no pixels", nullptr, pixels.size(), 5, 2},
      {"zero width", pixels.data(), pixels.size(), 0, 2},
      {"negative width", pixels.data(), pixels.size(), -5, 2},
      {"zero height", pixels.data(), pixels.size(), 5, 0},
      {"one byte short", pixels.data(), pixels.size() - 1, 5, 2},
      {"more rows than bytes", pixels.data(), pixels.size(), 5, 3},
      {"wider than the rows", pixels.data(), pixels.size(), 11, 2},
  };
  for (const Bad& c : cases) {
    EXPECT_FALSE(FindShapeRuns(c.data, c.size, c.width, c.height, kKey, &runs)) << c.what;
    EXPECT_TRUE(runs.empty()) << c.what;
  }
}

// Three bytes per pixel, rounded up to a multiple of 4: width 4 is exactly 12, and a width of zero
// or less gives 0.
TEST(ShapeRunsTest, RowBytesRoundUpToFour) {
  const struct {
    int32_t width;
    size_t bytes;
  } cases[] = {{1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}, {336, 1008}, {0, 0}, {-1, 0}};
  for (const auto& c : cases) EXPECT_EQ(c.bytes, Rgb24RowBytes(c.width)) << c.width;
}

}  // namespace
