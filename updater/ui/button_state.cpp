// The bitmap button's state machine.
#include "button_state.h"

void CButtonStateMachine::TakeCapture(ButtonActions* actions) {
  if (captured_) return;
  captured_ = true;
  actions->take_capture = true;
}

void CButtonStateMachine::GiveUpCapture(ButtonActions* actions) {
  if (!captured_) return;
  captured_ = false;
  actions->release_capture = true;
}

void CButtonStateMachine::SetState(ButtonState state, ButtonActions* actions) {
  state_ = state;
  actions->redraw = true;
}

ButtonActions CButtonStateMachine::LeftDown() {
  ButtonActions actions;
  if (!enabled_) return actions;
  TakeCapture(&actions);
  pressed_ = true;
  SetState(ButtonState::kPressed, &actions);
  actions.play_click_sound = true;
  return actions;
}

ButtonActions CButtonStateMachine::MouseMove(bool inside) {
  ButtonActions actions;
  if (!enabled_) return actions;
  if (!inside && !pressed_) {
    // The capture only serves to see the pointer leave; once it has, give it back.
    GiveUpCapture(&actions);
    SetState(ButtonState::kNormal, &actions);
    return actions;
  }
  TakeCapture(&actions);
  if (inside) {
    if (state_ == ButtonState::kNormal) SetState(ButtonState::kHover, &actions);
    if (pressed_ && state_ != ButtonState::kPressed) SetState(ButtonState::kPressed, &actions);
  } else if (state_ != ButtonState::kHover) {
    SetState(ButtonState::kHover, &actions);
  }
  return actions;
}

ButtonActions CButtonStateMachine::LeftUp(bool inside) {
  ButtonActions actions;
  if (!enabled_) return actions;
  GiveUpCapture(&actions);
  if (!pressed_) {
    // A press that began elsewhere: without the capture the button would not see the pointer
    // leave, so it drops the hover look now and takes it again on the next move.
    if (state_ != ButtonState::kNormal) SetState(ButtonState::kNormal, &actions);
    return actions;
  }
  pressed_ = false;
  SetState(ButtonState::kNormal, &actions);
  if (inside) {
    actions.toggle_check = auto_check_;
    actions.post_command = true;
  }
  return actions;
}

ButtonActions CButtonStateMachine::BackToNormal() {
  ButtonActions actions;
  GiveUpCapture(&actions);
  pressed_ = false;
  SetState(ButtonState::kNormal, &actions);
  return actions;
}

ButtonActions CButtonStateMachine::SetEnabled(bool enabled) {
  enabled_ = enabled;
  return BackToNormal();
}

ButtonActions CButtonStateMachine::Hide() { return BackToNormal(); }

ButtonActions CButtonStateMachine::CaptureLost() {
  if (!captured_) return ButtonActions{};
  captured_ = false;  // already gone: nothing to release
  pressed_ = false;
  ButtonActions actions;
  SetState(ButtonState::kNormal, &actions);
  return actions;
}

ButtonActions CButtonStateMachine::ReleaseCapture() {
  ButtonActions actions;
  GiveUpCapture(&actions);
  return actions;
}
