// Strip cutting and the image choice table of the bitmap button.
#include "button_strip.h"

bool CStripLayout::Cut(int32_t width, int32_t height, int32_t count) {
  Clear();
  if (width <= 0 || height <= 0 || count <= 0 || count > height) return false;
  image_size_ = UiSize{width, height / count};
  const int32_t used = count < kStripImageSlots ? count : kStripImageSlots;
  for (int32_t i = 0; i < used; ++i) {
    StripImage& entry = images_[static_cast<size_t>(i)];
    entry.valid = true;
    entry.source = UiRect{0, i * image_size_.height, width, (i + 1) * image_size_.height};
  }
  return true;
}

void CStripLayout::Clear() {
  images_.fill(StripImage{});
  image_size_ = UiSize{};
}

namespace {

int PreferredImage(const CStripLayout& strip, const ButtonLook& look) {
  if (look.check_style) {
    if (look.enabled) return look.checked ? 1 : 0;
    if (look.checked) return strip.IsValid(3) ? 3 : 1;
    return strip.IsValid(2) ? 2 : 0;
  }
  if (!look.enabled) return 3;
  switch (look.state) {
    case ButtonState::kHover:
      return 1;
    case ButtonState::kPressed:
      return strip.IsValid(2) ? 2 : 1;
    case ButtonState::kNormal:
      break;
  }
  return 0;
}

}  // namespace

int ChooseStripImage(const CStripLayout& strip, const ButtonLook& look) {
  const int preferred = PreferredImage(strip, look);
  if (strip.IsValid(preferred)) return preferred;
  return strip.IsValid(0) ? 0 : -1;
}
