// The bitmap button's state machine, event by event: what it asks the window layer to do and
// where it ends up.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "button_state.h"

namespace {

enum class Event { kDown, kMoveIn, kMoveOut, kUpIn, kUpOut, kEnable, kDisable, kHide, kCaptureLost };

const char* EventName(Event event) {
  switch (event) {
    case Event::kDown: return "down";
    case Event::kMoveIn: return "move in";
    case Event::kMoveOut: return "move out";
    case Event::kUpIn: return "up in";
    case Event::kUpOut: return "up out";
    case Event::kEnable: return "enable";
    case Event::kDisable: return "disable";
    case Event::kHide: return "hide";
    case Event::kCaptureLost: return "capture lost";
  }
  return "?";
}

// The actions as letters: T take capture, R release capture, D redraw, S sound, C toggle
// check, P post command.
std::string Letters(const ButtonActions& a) {
  std::string out;
  if (a.take_capture) out += 'T';
  if (a.release_capture) out += 'R';
  if (a.redraw) out += 'D';
  if (a.play_click_sound) out += 'S';
  if (a.toggle_check) out += 'C';
  if (a.post_command) out += 'P';
  return out;
}

ButtonActions Apply(CButtonStateMachine* button, Event event) {
  switch (event) {
    case Event::kDown: return button->LeftDown();
    case Event::kMoveIn: return button->MouseMove(true);
    case Event::kMoveOut: return button->MouseMove(false);
    case Event::kUpIn: return button->LeftUp(true);
    case Event::kUpOut: return button->LeftUp(false);
    case Event::kEnable: return button->SetEnabled(true);
    case Event::kDisable: return button->SetEnabled(false);
    case Event::kHide: return button->Hide();
    case Event::kCaptureLost: return button->CaptureLost();
  }
  return ButtonActions{};
}

struct Step {
  Event event;
  const char* actions;  // letters as above
  ButtonState state;    // afterwards
  bool captured;        // afterwards
};

struct Scenario {
  const char* name;
  bool auto_check;
  std::vector<Step> steps;
};

class ButtonStateTest : public testing::TestWithParam<Scenario> {};

TEST_P(ButtonStateTest, FollowsTheMouse) {
  const Scenario& s = GetParam();
  CButtonStateMachine button;
  button.set_auto_check(s.auto_check);
  for (size_t i = 0; i < s.steps.size(); ++i) {
    const Step& step = s.steps[i];
    SCOPED_TRACE(testing::Message() << "step " << i << " (" << EventName(step.event) << ")");
    EXPECT_EQ(step.actions, Letters(Apply(&button, step.event)));
    EXPECT_EQ(step.state, button.state());
    EXPECT_EQ(step.captured, button.captured());
  }
}

constexpr ButtonState kN = ButtonState::kNormal;
constexpr ButtonState kH = ButtonState::kHover;
constexpr ButtonState kP = ButtonState::kPressed;

INSTANTIATE_TEST_SUITE_P(
    Scenarios, ButtonStateTest,
    testing::Values(
        Scenario{"ClickInside",
                 false,
                 {{Event::kMoveIn, "TD", kH, true},
                  {Event::kMoveIn, "", kH, true},
                  {Event::kDown, "DS", kP, true},
                  {Event::kMoveIn, "", kP, true},
                  {Event::kUpIn, "RDP", kN, false}}},
        Scenario{"PressWithoutHoverFirst", false, {{Event::kDown, "TDS", kP, true}, {Event::kUpIn, "RDP", kN, false}}},
        Scenario{"DragOutAndRelease",
                 false,
                 {{Event::kDown, "TDS", kP, true},
                  {Event::kMoveOut, "D", kH, true},
                  {Event::kMoveOut, "", kH, true},
                  {Event::kUpOut, "RD", kN, false}}},
        Scenario{"DragOutAndBackIn",
                 false,
                 {{Event::kDown, "TDS", kP, true},
                  {Event::kMoveOut, "D", kH, true},
                  {Event::kMoveIn, "D", kP, true},
                  {Event::kUpIn, "RDP", kN, false}}},
        Scenario{"ReleasePositionDecides",
                 false,
                 {{Event::kDown, "TDS", kP, true}, {Event::kUpOut, "RD", kN, false}}},
        Scenario{"HoverThenLeave",
                 false,
                 {{Event::kMoveIn, "TD", kH, true}, {Event::kMoveOut, "RD", kN, false}, {Event::kMoveOut, "D", kN, false}}},
        Scenario{"ReleaseWithoutPress",
                 false,
                 {{Event::kMoveIn, "TD", kH, true}, {Event::kUpIn, "RD", kN, false}, {Event::kMoveIn, "TD", kH, true}}},
        Scenario{"DisabledIgnoresTheMouse",
                 false,
                 {{Event::kDisable, "D", kN, false},
                  {Event::kMoveIn, "", kN, false},
                  {Event::kDown, "", kN, false},
                  {Event::kUpIn, "", kN, false},
                  {Event::kEnable, "D", kN, false},
                  {Event::kDown, "TDS", kP, true}}},
        Scenario{"DisablingAbandonsAPress",
                 false,
                 {{Event::kDown, "TDS", kP, true},
                  {Event::kDisable, "RD", kN, false},
                  {Event::kEnable, "D", kN, false},
                  {Event::kUpIn, "", kN, false}}},
        Scenario{"HidingAbandonsAPress",
                 false,
                 {{Event::kDown, "TDS", kP, true}, {Event::kHide, "RD", kN, false}, {Event::kUpIn, "", kN, false}}},
        Scenario{"LosingTheCaptureAbandonsAPress",
                 false,
                 {{Event::kDown, "TDS", kP, true},
                  {Event::kCaptureLost, "D", kN, false},
                  {Event::kUpIn, "", kN, false},
                  {Event::kCaptureLost, "", kN, false}}},
        Scenario{"AutomaticCheckBoxTogglesOnClicksOnly",
                 true,
                 {{Event::kDown, "TDS", kP, true},
                  {Event::kUpIn, "RDCP", kN, false},
                  {Event::kDown, "TDS", kP, true},
                  {Event::kUpOut, "RD", kN, false}}}),
    [](const testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

TEST(ButtonStateTest, ReleaseCaptureGivesBackOnlyAHeldCapture) {
  CButtonStateMachine button;
  EXPECT_EQ("", Letters(button.ReleaseCapture()));
  button.MouseMove(true);
  EXPECT_EQ("R", Letters(button.ReleaseCapture()));
  EXPECT_FALSE(button.captured());
}

}  // namespace
