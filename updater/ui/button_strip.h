// A bitmap button's picture strip: images of equal height stacked from the top, and which of
// them the button shows for its style, enabled state, visual state and check mark.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "ui_geometry.h"

// The visual states of a bitmap button.
enum class ButtonState : int32_t {
  kNormal = 1,
  kHover = 2,    // pointer over the button, or pressed with the pointer outside it
  kPressed = 3,  // pressed with the pointer over the button
};

// Images a strip can describe: normal, hover, pressed, disabled (push buttons); unchecked,
// checked, unchecked disabled, checked disabled (check-box and radio styles).
constexpr int kStripImageSlots = 4;

struct StripImage {
  bool valid = false;
  UiRect source;  // the image's area in the strip bitmap
};

class CStripLayout {
 public:
  // Cuts a strip `width` x `height` pixels into `count` images, each `height / count` high.
  // Slots beyond `count` stay invalid, and a strip of more than 4 images keeps its first 4.
  // Returns false and leaves every slot invalid when the strip cannot hold one image row per
  // image (no width, count not positive or above the height).
  bool Cut(int32_t width, int32_t height, int32_t count);
  void Clear();

  const StripImage& image(int index) const { return images_[static_cast<size_t>(index)]; }
  bool IsValid(int index) const { return index >= 0 && index < kStripImageSlots && image(index).valid; }
  UiSize image_size() const { return image_size_; }

 private:
  std::array<StripImage, kStripImageSlots> images_{};
  UiSize image_size_;
};

struct ButtonLook {
  bool check_style = false;  // check box or radio button
  bool enabled = true;
  ButtonState state = ButtonState::kNormal;
  bool checked = false;
};

// The image index to draw for `look`, falling back to image 0 when the chosen one is not in
// the strip; -1 when the strip has no image 0 either.
int ChooseStripImage(const CStripLayout& strip, const ButtonLook& look);
