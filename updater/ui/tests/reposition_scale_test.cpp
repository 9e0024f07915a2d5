// Stretching a dialog laid out in dialog units to the fixed pixel layout.
#include <gtest/gtest.h>

#include <cstdint>

#include "reposition_scale.h"

namespace {

TEST(RepositionScaleTest, ReferenceRectangles) {
  const CRepositionScale scale;
  EXPECT_EQ((UiRect{0, 0, 1000, 1000}), scale.units());
  EXPECT_EQ((UiRect{0, 0, 1750, 1500}), scale.pixels());
}

TEST(RepositionScaleTest, FactorsFromTheDialogsConversion) {
  const struct {
    int32_t width, height;  // the dialog's pixels for 1000 x 1000 units
    float x, y;
    bool identity;
  } cases[] = {
      {1750, 1500, 1.0f, 1.0f, true},  // already the intended layout
      {875, 750, 2.0f, 2.0f, false},
      {3500, 3000, 0.5f, 0.5f, false},
      {1000, 1000, 1.75f, 1.5f, false},
      {1750, 1000, 1.0f, 1.5f, false},  // one factor of 1 is not enough to stop
      {0, 0, 1.75f, 1.5f, false},       // a failed conversion divides by 1
      {-40, 1500, 1.75f, 1.0f, false},
      {1500, 1500, 1.75f / 1.5f, 1.0f, false},
  };
  const CRepositionScale scale;
  for (const auto& c : cases) {
    const ScaleFactors factors = scale.Factors(UiRect{0, 0, c.width, c.height});
    EXPECT_EQ(c.x, factors.x) << c.width << "x" << c.height;
    EXPECT_EQ(c.y, factors.y) << c.width << "x" << c.height;
    EXPECT_EQ(c.identity, factors.IsIdentity()) << c.width << "x" << c.height;
  }
}

TEST(RepositionScaleTest, EmptyReferenceInUnitsDividesByOne) {
  const CRepositionScale scale(UiRect{0, 0, 0, -5}, UiRect{0, 0, 8, 6});
  const ScaleFactors factors = scale.Factors(UiRect{0, 0, 4, 3});
  EXPECT_EQ(2.0f, factors.x);
  EXPECT_EQ(2.0f, factors.y);
}

TEST(RepositionScaleTest, StretchesChildRectanglesTruncating) {
  const struct {
    UiRect rect;
    ScaleFactors factors;
    UiRect expected;
  } cases[] = {
      {{10, 20, 110, 45}, {2.0f, 1.5f}, {20, 30, 220, 67}},
      {{-3, -3, 3, 3}, {1.5f, 1.5f}, {-4, -4, 4, 4}},  // toward zero on both sides
      {{112, 74, 224, 100}, {1.0f, 1.0f}, {112, 74, 224, 100}},
      {{7, 7, 9, 9}, {0.5f, 0.5f}, {3, 3, 4, 4}},
      // 6 x (1.75f / 1.5f) is 7 in single precision but just under 7 with more precision.
      {{6, 0, 12, 0}, {1.75f / 1.5f, 1.0f}, {7, 0, 14, 0}},
      {{INT32_MAX, INT32_MIN, 0, 0}, {2.0f, 2.0f}, {INT32_MAX, INT32_MIN, 0, 0}},  // held at the limits
  };
  for (const auto& c : cases) {
    const UiRect scaled = ScaleRect(c.rect, c.factors);
    EXPECT_EQ(c.expected, scaled) << c.rect.left << "," << c.rect.top << " -> " << scaled.left << "," << scaled.top
                                  << "," << scaled.right << "," << scaled.bottom;
  }
}

TEST(RepositionScaleTest, WindowKeepsItsFrameAndStretchesItsClientArea) {
  const struct {
    UiSize window, client;
    ScaleFactors factors;
    UiSize expected;
  } cases[] = {
      {{346, 140}, {340, 112}, {2.0f, 0.5f}, {686, 84}},
      {{100, 50}, {100, 50}, {1.75f, 1.5f}, {175, 75}},
      {{346, 140}, {340, 112}, {1.0f, 1.0f}, {346, 140}},
      {{101, 10}, {99, 10}, {0.333f, 1.0f}, {34, 10}},  // 32.967 truncated, plus the frame of 2
  };
  for (const auto& c : cases) {
    const UiSize size = ScaledWindowSize(c.window, c.client, c.factors);
    EXPECT_EQ(c.expected, size) << size.width << "x" << size.height;
  }
}

}  // namespace
