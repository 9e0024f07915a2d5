// A dialog's push button (or check box) drawn from a picture strip: normal, hover, pressed
// and disabled images stacked in one bitmap. It follows the mouse itself, tells its parent
// about a click with a posted WM_COMMAND (the control's id, BN_CLICKED), and ignores the
// keyboard, the right button and double-clicks. Optionally it plays a sound file when pressed.
//
// Threads: the dialog's thread only.
#pragma once

#include <windows.h>

#include <string>

#include "button_state.h"
#include "button_strip.h"
#include "my_bitmap.h"
#include "subclassed_window.h"

class CMyButton : public CZVSubclassedWindow {
 public:
  CMyButton() = default;
  // Gives back a held capture and the window's own procedure.
  ~CMyButton() override;

  // Sets the picture strip: bitmap resource `bitmap_id` of `module` cut into `image_count`
  // images stacked from the top, and the sound file played on a press (none when null or
  // empty). Once attached to a control, the control takes one image's size. Returns whether
  // the control is enabled.
  bool SetStrip(HINSTANCE module, UINT bitmap_id, int image_count, const char* sound);
  // The same, with the bitmap resource from the module that made the control (the one the
  // dialog's template came from).
  bool SetStrip(UINT bitmap_id, int image_count, const char* sound);
  // The same with a bitmap handed in; the button owns it afterwards.
  bool SetStrip(CMyBitmap strip, int image_count, const char* sound);
  // SetStrip, then moves the control to (x, y) of its parent's client area.
  void SetStripAt(int x, int y, HINSTANCE module, UINT bitmap_id, int image_count, const char* sound);
  void SetStripAt(int x, int y, UINT bitmap_id, int image_count, const char* sound);

  // Enables or disables the control and returns it to its normal look.
  void Enable(bool enable);

  bool IsEnabled() const { return machine_.enabled(); }
  ButtonState state() const { return machine_.state(); }
  // The strip image the button shows now, or -1 when it has none to show.
  int CurrentImage() const;
  POINT position() const { return position_; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  void OnSubclassed() override;

 private:
  void Apply(const ButtonActions& actions);
  void Draw(HDC target) const;
  bool IsInside(LPARAM point) const;
  void ReadStyle();

  CButtonStateMachine machine_;
  CStripLayout layout_;
  CMyBitmap strip_;
  bool strip_mode_ = false;
  bool check_style_ = false;
  std::string click_sound_;
  POINT position_ = {0, 0};
};
