// The picture-strip button on a real dialog: its size, its looks, and what the mouse and the
// keyboard make it do, driven with real window messages.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "my_button.h"
#include "ui_test_resources.h"
#include "window_test_support.h"

namespace {

// Colours of the test strips' images (make_test_bitmaps.py).
const COLORREF kImageColours[] = {RGB(200, 0, 0), RGB(0, 160, 0), RGB(0, 0, 210), RGB(128, 128, 128)};

// One WM_COMMAND as the dialog received it: the id from the low word of wParam, the notification
// code from the high word, and the control handle from lParam.
struct Command {
  UINT id;
  UINT code;
  HWND control;
};
// A global, because the dialog procedure is a plain callback with no object to hold it; SetUp
// clears it.
std::vector<Command> g_commands;

INT_PTR CALLBACK RecordingDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  // Returning TRUE lets the system set the focus. Every WM_COMMAND is recorded and reported as
  // handled.
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND) {
    g_commands.push_back(Command{LOWORD(wparam), HIWORD(wparam), reinterpret_cast<HWND>(lparam)});
    return TRUE;
  }
  return FALSE;
}

std::vector<Command> CommandsFrom(UINT id) {
  // Filtering by id matters because other controls of the dialog may send commands too.
  std::vector<Command> found;
  for (const Command& command : g_commands) {
    if (command.id == id) found.push_back(command);
  }
  return found;
}

// Going through short keeps negative coordinates. For example, -20 becomes 0xFFEC in the word,
// which GET_X_LPARAM reads back as -20.
LPARAM At(int x, int y) { return MAKELPARAM(static_cast<WORD>(static_cast<short>(x)), static_cast<WORD>(static_cast<short>(y))); }

class StripButtonTest : public testing::Test {
 protected:
  void SetUp() override {
    // Cleared once for whatever earlier tests left, and again after the first pump to drop the
    // commands produced while the dialog started.
    g_commands.clear();
    dialog_ = CreateDialogParamA(TestModule(), MAKEINTRESOURCEA(IDD_TEST_BUTTONS), nullptr, RecordingDialogProc, 0);
    ASSERT_NE(nullptr, dialog_);
    // Subclassing comes before the pump so the button sees every message that follows.
    ASSERT_TRUE(button_.SubclassDlgItem(IDC_TEST_STRIP_BUTTON, dialog_));
    PumpMessages(dialog_);
    g_commands.clear();
  }
  void TearDown() override {
    // Destroying the dialog detaches the button on WM_NCDESTROY, before button_'s destructor runs.
    if (dialog_ != nullptr) DestroyWindow(dialog_);
    PumpMessages();
  }

  HWND button() const { return button_.hwnd(); }
  // Sends a mouse message to the button, as the system does, and lets the dialog run.
  void Mouse(UINT message, int x, int y) {
    // SendMessage runs the button's procedure at once, as a real mouse message would. The pump
    // then delivers any WM_COMMAND the button posted. MK_LBUTTON goes only with a button-down.
    SendMessageA(button(), message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, At(x, y));
    PumpMessages(dialog_);
  }
  void ExpectImage(int index) {
    // The image index and the colour found at (3, 3) must agree, so a wrong drawing is caught even
    // when the state is right.
    EXPECT_EQ(index, button_.CurrentImage());
    EXPECT_EQ(kImageColours[index], PrintedPixel(button(), 3, 3)) << "image " << index;
  }

  HWND dialog_ = nullptr;
  CMyButton button_;
};

TEST_F(StripButtonTest, TakesTheSizeOfOneImage) {
  const struct {
    UINT bitmap;
    int count;
    int width, height;
  } cases[] = {{IDB_TEST_STRIP4, 4, 30, 12}, {IDB_TEST_STRIP4, 2, 30, 24}, {IDB_TEST_STRIP2, 2, 30, 12}};
  // Cutting the 30 x 48 strip in 4 gives 30 x 12, and in 2 gives 30 x 24. The two-image strip is
  // 30 x 24, so its 2 images are 30 x 12 each.
  for (const auto& c : cases) {
    EXPECT_TRUE(button_.SetStrip(TestModule(), c.bitmap, c.count, nullptr));
    RECT rect;
    GetWindowRect(button(), &rect);
    EXPECT_EQ(c.width, rect.right - rect.left) << c.bitmap << "/" << c.count;
    EXPECT_EQ(c.height, rect.bottom - rect.top) << c.bitmap << "/" << c.count;
  }
}

TEST_F(StripButtonTest, SetStripAtMovesTheControlAndTakesTheTemplatesModule) {
  // No module is given, so the bitmap comes from the module that made the dialog. The position is
  // in the dialog's client coordinates, which is why the window rectangle is mapped back into
  // them.
  button_.SetStripAt(112, 74, IDB_TEST_STRIP4, 4, nullptr);
  RECT rect;
  GetWindowRect(button(), &rect);
  MapWindowPoints(nullptr, dialog_, reinterpret_cast<POINT*>(&rect), 2);
  EXPECT_EQ(112, rect.left);
  EXPECT_EQ(74, rect.top);
  EXPECT_EQ(12, rect.bottom - rect.top);
  ExpectImage(0);
}

TEST_F(StripButtonTest, ShowsTheImageOfItsState) {
  enum Setup { kNone, kDisable, kHover, kPress };
  const struct {
    const char* what;
    UINT bitmap;
    int count;
    Setup setup;
    // Four images stand for normal, hover, pressed and disabled. With two images, the disabled
    // look falls back to image 0 and pressed uses image 1.
    int image;
  } cases[] = {
      {"normal", IDB_TEST_STRIP4, 4, kNone, 0},
      {"hover", IDB_TEST_STRIP4, 4, kHover, 1},
      {"pressed", IDB_TEST_STRIP4, 4, kPress, 2},
      {"disabled", IDB_TEST_STRIP4, 4, kDisable, 3},
      {"disabled with two images", IDB_TEST_STRIP2, 2, kDisable, 0},
      {"pressed with two images", IDB_TEST_STRIP2, 2, kPress, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case first returns to rest: the button is enabled, then gets a release and a move far
    // outside it.
    button_.Enable(true);
    Mouse(WM_LBUTTONUP, -50, -50);  // back to rest
    Mouse(WM_MOUSEMOVE, -50, -50);
    ASSERT_TRUE(button_.SetStrip(TestModule(), c.bitmap, c.count, nullptr));
    switch (c.setup) {
      case kDisable: button_.Enable(false); break;
      case kHover: Mouse(WM_MOUSEMOVE, 5, 5); break;
      case kPress: Mouse(WM_LBUTTONDOWN, 5, 5); break;
      case kNone: break;
    }
    ExpectImage(c.image);
  }
  // Nothing was released inside the button, so no case may post a command.
  EXPECT_TRUE(CommandsFrom(IDC_TEST_STRIP_BUTTON).empty());
}

TEST_F(StripButtonTest, PressAndReleaseInsidePostsOneCommand) {
  ASSERT_TRUE(button_.SetStrip(TestModule(), IDB_TEST_STRIP4, 4, nullptr));
  Mouse(WM_MOUSEMOVE, 4, 4);
  // The press takes the mouse capture. The release that follows a move still inside must post
  // exactly one BN_CLICKED, carrying the button's own handle.
  Mouse(WM_LBUTTONDOWN, 5, 5);
  EXPECT_EQ(button(), GetCapture());
  Mouse(WM_MOUSEMOVE, 6, 6);
  Mouse(WM_LBUTTONUP, 6, 6);

  const std::vector<Command> commands = CommandsFrom(IDC_TEST_STRIP_BUTTON);
  ASSERT_EQ(1u, commands.size());
  EXPECT_EQ(static_cast<UINT>(BN_CLICKED), commands[0].code);
  EXPECT_EQ(button(), commands[0].control);
  // The release gives the capture back.
  EXPECT_NE(button(), GetCapture());
  ExpectImage(0);
}

TEST_F(StripButtonTest, DragOutsideAndReleasePostsNothing) {
  ASSERT_TRUE(button_.SetStrip(TestModule(), IDB_TEST_STRIP4, 4, nullptr));
  Mouse(WM_LBUTTONDOWN, 5, 5);
  ASSERT_EQ(button(), GetCapture());
  ExpectImage(2);
  Mouse(WM_MOUSEMOVE, -20, 40);  // with the capture, moves outside still arrive
  // Pressed but outside, the button shows the hover image, not the pressed one.
  ExpectImage(1);
  // Releasing outside ends the press without a command and frees the capture.
  Mouse(WM_LBUTTONUP, -20, 40);

  EXPECT_TRUE(CommandsFrom(IDC_TEST_STRIP_BUTTON).empty());
  EXPECT_NE(button(), GetCapture());
  ExpectImage(0);
}

TEST_F(StripButtonTest, IgnoresTheRightButtonAndDoubleClicks) {
  ASSERT_TRUE(button_.SetStrip(TestModule(), IDB_TEST_STRIP4, 4, nullptr));
  // None of these may start a press, so the left release after them finds no press to finish.
  for (UINT message : {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, WM_LBUTTONDBLCLK}) {
    Mouse(message, 5, 5);
  }
  Mouse(WM_LBUTTONUP, 5, 5);
  EXPECT_TRUE(CommandsFrom(IDC_TEST_STRIP_BUTTON).empty());
  ExpectImage(0);
}

TEST_F(StripButtonTest, HidingOrDisablingAbandonsAPress) {
  ASSERT_TRUE(button_.SetStrip(TestModule(), IDB_TEST_STRIP4, 4, nullptr));
  const struct {
    const char* what;
    void (*interrupt)(CMyButton*);
    void (*restore)(CMyButton*);
  } cases[] = {
      {"hide", [](CMyButton* b) { ShowWindow(b->hwnd(), SW_HIDE); }, [](CMyButton* b) { ShowWindow(b->hwnd(), SW_SHOW); }},
      {"disable", [](CMyButton* b) { b->Enable(false); }, [](CMyButton* b) { b->Enable(true); }},
      {"disable from outside", [](CMyButton* b) { EnableWindow(b->hwnd(), FALSE); },
       [](CMyButton* b) { EnableWindow(b->hwnd(), TRUE); }},
      {"capture taken", [](CMyButton* b) { SetCapture(GetParent(b->hwnd())); }, [](CMyButton*) { ReleaseCapture(); }},
  };
  // Each case presses, interrupts, restores, then releases inside. The interrupt must end both the
  // press and the capture, so the later release posts nothing. The restore leaves the button
  // visible, enabled and uncaptured for the next case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Mouse(WM_LBUTTONDOWN, 5, 5);
    ASSERT_EQ(ButtonState::kPressed, button_.state());
    c.interrupt(&button_);
    EXPECT_NE(button(), GetCapture());
    c.restore(&button_);
    Mouse(WM_LBUTTONUP, 5, 5);
    EXPECT_TRUE(CommandsFrom(IDC_TEST_STRIP_BUTTON).empty());
    ExpectImage(0);
  }
}

TEST_F(StripButtonTest, AutomaticCheckBoxTogglesOnClick) {
  // A second button, attached to the template's check-box control.
  CMyButton check_box;
  ASSERT_TRUE(check_box.SubclassDlgItem(IDC_TEST_CHECK_BOX, dialog_));
  ASSERT_TRUE(check_box.SetStrip(TestModule(), IDB_TEST_STRIP4, 4, nullptr));
  EXPECT_EQ(0, check_box.CurrentImage());
  SendMessageA(check_box.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
  SendMessageA(check_box.hwnd(), WM_LBUTTONUP, 0, At(5, 5));
  PumpMessages(dialog_);
  // The click leaves the box checked. Checked and enabled, it shows image 1; disabled, it shows
  // image 3. The click gives exactly one command.
  EXPECT_EQ(BST_CHECKED, SendMessageA(check_box.hwnd(), BM_GETCHECK, 0, 0));
  EXPECT_EQ(1, check_box.CurrentImage());
  EXPECT_EQ(kImageColours[1], PrintedPixel(check_box.hwnd(), 3, 3));
  check_box.Enable(false);
  EXPECT_EQ(3, check_box.CurrentImage());
  EXPECT_EQ(1u, CommandsFrom(IDC_TEST_CHECK_BOX).size());
}

// The keys go to the focused control through the dialog manager, as typed keys do. On a
// plain button of the same dialog they do act (space clicks it, Enter sends the dialog's
// default command), which shows that the keys arrive.
TEST_F(StripButtonTest, SpaceAndEnterOnTheFocusedButtonDoNothing) {
  ASSERT_TRUE(button_.SetStrip(TestModule(), IDB_TEST_STRIP4, 4, nullptr));
  ShowWindow(dialog_, SW_SHOW);  // focus needs an active window
  const HWND plain = GetDlgItem(dialog_, IDC_TEST_PLAIN_BUTTON);
  const struct {
    const char* what;
    WPARAM key;
    UINT plain_command;
  } keys[] = {{"space", VK_SPACE, IDC_TEST_PLAIN_BUTTON}, {"enter", VK_RETURN, IDOK}};
  for (const auto& k : keys) {
    for (HWND target : {button(), plain}) {
      SCOPED_TRACE(testing::Message() << k.what << " on the " << (target == plain ? "plain" : "strip") << " button");
      SetFocus(target);
      PumpMessages(dialog_);
      ASSERT_EQ(target, GetFocus());
      // Cleared after the focus moves, so only what the keys cause is counted.
      g_commands.clear();
      // The low word of lParam is repeat count 1 and the high word holds the scan code. For the
      // key-up, 0xC000 in the high word sets bits 30 and 31, marking a released key.
      const UINT scan = MapVirtualKeyA(static_cast<UINT>(k.key), 0);
      PostMessageA(target, WM_KEYDOWN, k.key, MAKELPARAM(1, scan));
      if (k.key == VK_SPACE) PostMessageA(target, WM_CHAR, ' ', MAKELPARAM(1, scan));
      PostMessageA(target, WM_KEYUP, k.key, MAKELPARAM(1, scan | 0xC000));
      PumpMessages(dialog_);
      // On the plain button, space gives its own id and Enter the default IDOK. On the strip
      // button, neither key posts anything or changes the image.
      if (target == plain) {
        ASSERT_EQ(1u, g_commands.size());
        EXPECT_EQ(k.plain_command, g_commands[0].id);
      } else {
        EXPECT_TRUE(g_commands.empty());
        EXPECT_EQ(0, button_.CurrentImage());
      }
    }
  }
}

}  // namespace
