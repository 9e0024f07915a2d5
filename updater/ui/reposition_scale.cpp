// Scale factors and stretched rectangles for dialog repositioning.
#include "reposition_scale.h"

#include <cstdint>

namespace {

// The 32-bit Windows build computes on the x87 unit, which keeps more precision than a float
// unless a value is stored; every step goes through memory so both builds give the same
// truncated results.
float Single(float value) {
  volatile float stored = value;
  return stored;
}

float PositiveOrOne(float divisor) { return divisor <= 0.0f ? 1.0f : divisor; }

float Factor(int32_t units, int32_t intended, int32_t converted) {
  const float unit_span = PositiveOrOne(static_cast<float>(units));
  const float intended_per_unit = Single(static_cast<float>(intended) / unit_span);
  const float converted_per_unit = PositiveOrOne(Single(static_cast<float>(converted) / unit_span));
  return Single(intended_per_unit / converted_per_unit);
}

// Truncated toward zero; a result beyond 32 bits is held at the limit instead of wrapping.
int32_t Scale(int32_t value, float factor) {
  const float scaled = Single(static_cast<float>(value) * factor);
  if (scaled >= 2147483648.0f) return INT32_MAX;
  if (scaled <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(scaled);
}

int32_t Clamp32(int64_t value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

}  // namespace

CRepositionScale::CRepositionScale() : CRepositionScale(UiRect{0, 0, 1000, 1000}, UiRect{0, 0, 1750, 1500}) {}

CRepositionScale::CRepositionScale(const UiRect& units, const UiRect& pixels) : units_(units), pixels_(pixels) {}

ScaleFactors CRepositionScale::Factors(const UiRect& converted_units) const {
  ScaleFactors factors;
  factors.x = Factor(units_.width(), pixels_.width(), converted_units.width());
  factors.y = Factor(units_.height(), pixels_.height(), converted_units.height());
  return factors;
}

UiRect ScaleRect(const UiRect& rect, const ScaleFactors& factors) {
  return UiRect{Scale(rect.left, factors.x), Scale(rect.top, factors.y), Scale(rect.right, factors.x),
                Scale(rect.bottom, factors.y)};
}

UiSize ScaledWindowSize(const UiSize& window, const UiSize& client, const ScaleFactors& factors) {
  return UiSize{
      Clamp32(int64_t{window.width} - client.width + Scale(client.width, factors.x)),
      Clamp32(int64_t{window.height} - client.height + Scale(client.height, factors.y))};
}
