// Cutting a button's picture strip and choosing the image for each look.
#include <gtest/gtest.h>

#include "button_strip.h"

namespace {

// Cut is expected to give every image the strip's width and a height of height / count, truncated,
// stacked from the top row down; for example, 50 rows cut into 4 gives 12 rows per image and
// leaves 2 rows unused.
TEST(StripLayoutTest, CutsEqualImagesFromTheTop) {
  const struct {
    int32_t width, height, count;
    int32_t image_height;
    // The number of leading slots expected to be usable; every slot after them must report
    // invalid.
    int valid;
  } cases[] = {
      {30, 48, 4, 12, 4},  // the usual strip
      {30, 48, 2, 24, 2},
      {30, 50, 4, 12, 4},  // rows left over at the bottom are never shown
      {30, 50, 5, 10, 4},  // a fifth image has no slot
      {30, 48, 1, 48, 1},
  };
  for (const auto& c : cases) {
    CStripLayout strip;
    ASSERT_TRUE(strip.Cut(c.width, c.height, c.count)) << c.height << "/" << c.count;
    EXPECT_EQ((UiSize{c.width, c.image_height}), strip.image_size());
    for (int i = 0; i < kStripImageSlots; ++i) {
      EXPECT_EQ(i < c.valid, strip.IsValid(i)) << c.count << " images, slot " << i;
      if (i < c.valid) {
        // Slot i covers the rows from i * image_height up to (i + 1) * image_height, half-open;
        // for 48 rows cut into 4, slot 2 is {0, 24, 30, 36}.
        EXPECT_EQ((UiRect{0, i * c.image_height, c.width, (i + 1) * c.image_height}), strip.image(i).source);
      }
    }
  }
}

// Each strip is first cut successfully, so a refused Cut must also drop that earlier layout rather
// than leave its slots valid; {30, 3, 4} would give images of 0 rows.
TEST(StripLayoutTest, RefusesStripsThatCannotHoldTheirImages) {
  const struct {
    int32_t width, height, count;
  } cases[] = {{30, 48, 0}, {30, 48, -2}, {30, 3, 4}, {0, 48, 4}, {30, 0, 4}};
  for (const auto& c : cases) {
    CStripLayout strip;
    ASSERT_TRUE(strip.Cut(10, 40, 4));
    EXPECT_FALSE(strip.Cut(c.width, c.height, c.count)) << c.width << "x" << c.height << "/" << c.count;
    for (int i = 0; i < kStripImageSlots; ++i) EXPECT_FALSE(strip.IsValid(i));
    // Indices on either side of the slot range are never valid.
    EXPECT_FALSE(strip.IsValid(-1));
    EXPECT_FALSE(strip.IsValid(kStripImageSlots));
  }
}

// One choice: `images` is 0 when the strip is left uncut, and `expected` is the index
// ChooseStripImage returns, with -1 for no image.
struct ChoiceCase {
  int images;  // images in the strip
  ButtonLook look;
  int expected;
};

class StripChoiceTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(StripChoiceTest, PicksTheImageOrFallsBackToTheFirst) {
  const ChoiceCase& c = GetParam();
  CStripLayout strip;
  // With no images Cut is never called, so the default layout has no valid slot and the expected
  // choice is -1.
  if (c.images > 0) {
    ASSERT_TRUE(strip.Cut(10, 40, c.images));
  }
  EXPECT_EQ(c.expected, ChooseStripImage(strip, c.look));
}

// Short aliases keep each ButtonLook in the tables below on one line.
constexpr ButtonState kN = ButtonState::kNormal;
constexpr ButtonState kH = ButtonState::kHover;
constexpr ButtonState kP = ButtonState::kPressed;

// ButtonLook: check style, enabled, state, checked.
INSTANTIATE_TEST_SUITE_P(
    PushButton, StripChoiceTest,
    testing::Values(ChoiceCase{4, {false, true, kN, false}, 0}, ChoiceCase{4, {false, true, kH, false}, 1},
                    ChoiceCase{4, {false, true, kP, false}, 2}, ChoiceCase{4, {false, false, kN, false}, 3},
                    ChoiceCase{4, {false, false, kP, false}, 3},
                    // fewer images: pressed looks like hover, the rest like normal
                    ChoiceCase{3, {false, false, kN, false}, 0}, ChoiceCase{3, {false, true, kP, false}, 2},
                    ChoiceCase{2, {false, false, kN, false}, 0}, ChoiceCase{2, {false, true, kP, false}, 1},
                    ChoiceCase{2, {false, true, kH, false}, 1}, ChoiceCase{1, {false, true, kH, false}, 0},
                    ChoiceCase{1, {false, true, kP, false}, 0}, ChoiceCase{0, {false, true, kN, false}, -1}));

// Check-style buttons ignore the press state: with 4 images, enabled gives 0 or 1 and disabled
// gives 2 or 3, by checked; with 2 or 3 images, disabled looks like enabled, and with 1 image
// every look is 0.
INSTANTIATE_TEST_SUITE_P(
    CheckStyle, StripChoiceTest,
    testing::Values(ChoiceCase{4, {true, true, kN, false}, 0}, ChoiceCase{4, {true, true, kP, true}, 1},
                    ChoiceCase{4, {true, false, kN, false}, 2}, ChoiceCase{4, {true, false, kN, true}, 3},
                    ChoiceCase{2, {true, false, kN, false}, 0}, ChoiceCase{2, {true, false, kN, true}, 1},
                    ChoiceCase{3, {true, false, kN, true}, 1}, ChoiceCase{1, {true, true, kN, true}, 0},
                    ChoiceCase{0, {true, true, kN, true}, -1}));

}  // namespace
