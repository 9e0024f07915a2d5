// Fits a dialog laid out in dialog units to the fixed pixel layout its pictures were drawn
// for: when the dialog's font makes 1000 x 1000 dialog units anything other than
// 1750 x 1500 pixels, the dialog's client area and every child control are stretched by the
// difference.
#pragma once

#include <windows.h>

#include "reposition_scale.h"

class CDialogCtrlReposition {
 public:
  CDialogCtrlReposition() = default;
  virtual ~CDialogCtrlReposition() = default;

  // Stretches the children of `dialog` (and, with `resize`, the dialog itself, keeping its
  // position and frame). Nothing moves when the dialog already has the intended layout.
  void Reposition(HWND dialog, bool resize);

  // The factors of the last Reposition call.
  ScaleFactors factors() const { return factors_; }

 private:
  CRepositionScale scale_;
  ScaleFactors factors_;
};
