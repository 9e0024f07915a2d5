// The bitmap button's reaction to the mouse, to enabling and to hiding, without a window:
// each event updates the state and says what the window layer must do.
//
// Mouse events count only while the button is enabled. The keyboard never operates it.
#pragma once

#include "button_strip.h"

struct ButtonActions {
  bool take_capture = false;
  bool release_capture = false;
  bool redraw = false;
  bool play_click_sound = false;  // when the button has a click sound
  bool toggle_check = false;      // automatic check boxes only
  bool post_command = false;      // the clicked notification to the parent
};

class CButtonStateMachine {
 public:
  ButtonActions LeftDown();
  // `inside`: the pointer is in the button's client area.
  ButtonActions MouseMove(bool inside);
  // A click is a press and a release both inside the button.
  ButtonActions LeftUp(bool inside);
  ButtonActions SetEnabled(bool enabled);
  ButtonActions Hide();
  // The capture went elsewhere without the button's asking (another window took it): a press
  // in progress is abandoned. Ignored while the button believes it holds no capture, so its
  // own releases do not count.
  ButtonActions CaptureLost();
  // Before a new picture is set: gives a held capture back.
  ButtonActions ReleaseCapture();

  // Automatic check boxes toggle their check mark on each click.
  void set_auto_check(bool auto_check) { auto_check_ = auto_check; }

  bool enabled() const { return enabled_; }
  bool captured() const { return captured_; }
  bool pressed() const { return pressed_; }
  ButtonState state() const { return state_; }

 private:
  void TakeCapture(ButtonActions* actions);
  void GiveUpCapture(ButtonActions* actions);
  void SetState(ButtonState state, ButtonActions* actions);
  ButtonActions BackToNormal();

  bool enabled_ = true;
  bool captured_ = false;
  bool pressed_ = false;
  bool auto_check_ = false;
  ButtonState state_ = ButtonState::kNormal;
};
