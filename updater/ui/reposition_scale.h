// The arithmetic of fitting a dialog laid out in dialog units to a fixed pixel layout: a
// reference rectangle in dialog units (1000 x 1000) is meant to cover a reference rectangle
// in pixels (1750 x 1500); the dialog's own mapping of the first decides how much its window
// and its controls are stretched. Single precision, truncating, as the layout was made with.
#pragma once

#include "ui_geometry.h"

struct ScaleFactors {
  float x = 1.0f;
  float y = 1.0f;

  // Both exactly 1: the dialog already has the intended layout and nothing moves.
  bool IsIdentity() const { return x == 1.0f && y == 1.0f; }
};

class CRepositionScale {
 public:
  CRepositionScale();
  CRepositionScale(const UiRect& units, const UiRect& pixels);

  // The reference rectangle in dialog units, for the dialog to convert to pixels.
  const UiRect& units() const { return units_; }
  const UiRect& pixels() const { return pixels_; }

  // Factors from the dialog's conversion of units() to pixels. Each factor is
  // (intended pixels / units) / (converted pixels / units); a divisor of 0 or less counts as 1.
  ScaleFactors Factors(const UiRect& converted_units) const;

 private:
  UiRect units_;
  UiRect pixels_;
};

// A child's rectangle in its parent's client area, stretched: left and right by x, top and
// bottom by y, each truncated toward zero.
UiRect ScaleRect(const UiRect& rect, const ScaleFactors& factors);

// A window's new outer size when its client area is stretched: the frame (window size minus
// client size) stays, the client size is scaled and truncated.
UiSize ScaledWindowSize(const UiSize& window, const UiSize& client, const ScaleFactors& factors);
