// The modal dialog's own loop: what its filter swallows, how it ends (from a handler, from a
// message another thread posts, by a quit message), and its owner; and the thread starter.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <stdexcept>

#include "modal_dialog.h"
#include "thread_start.h"
#include "ui_test_resources.h"
#include "window_test_support.h"

namespace {

// OnMessage ends the dialog with this message's wParam.
constexpr UINT kEndMessage = WM_APP + 7;   // ends the dialog with its wParam
// The code passed to PostQuitMessage, checked again once DoModal has returned.
constexpr UINT kQuitCode = 71;

// A dialog whose filter may swallow Escape and Enter key-downs, and that ends with the
// wParam of kEndMessage. At initialisation it posts the keys it is given, then the end.
class CTestDialog : public CZVModalDialog {
 public:
  // These settings are read in OnInitDialog; the fields from owner on are filled in while the
  // dialog runs.
  bool swallow_keys = false;
  WPARAM key = 0;             // posted to the dialog's control when not 0
  bool end_from_thread = false;
  bool post_quit = false;
  bool post_end = true;
  int end_value = 42;

  HWND owner = nullptr;
  bool owner_enabled_while_running = true;
  char class_name[32] = {};
  int swallowed = 0;
  UINT last_command = 0;

 protected:
  bool OnInitDialog() override {
    GetClassNameA(hwnd(), class_name, sizeof(class_name));
    const HWND control = GetDlgItem(hwnd(), IDC_TEST_OTHER);
    // Keys are posted to a control rather than to the dialog, so they pass through the filter and
    // the dialog manager as typed keys do. Because they are queued ahead of the end message, they
    // are handled first. The key-up lParam has repeat count 1 and bits 30 and 31 set, as for a
    // released key.
    if (key != 0) {
      PostMessageA(control, WM_KEYDOWN, key, 1);
      PostMessageA(control, WM_KEYUP, key, 0xC0000001);
    }
    if (post_quit) PostQuitMessage(kQuitCode);
    if (end_from_thread) {
      const HWND self = hwnd();
      const int value = end_value;
      // Only the window handle and the value are captured, so the thread never touches the dialog
      // object. Its handle is kept in worker_.
      worker_ = ZVStartThread([self, value] { PostMessageA(self, kEndMessage, static_cast<WPARAM>(value), 0); });
    } else if (post_end) {
      PostMessageA(hwnd(), kEndMessage, static_cast<WPARAM>(end_value), 0);
    }
    return true;
  }
  bool OnMessage(UINT message, WPARAM wparam, LPARAM, LRESULT* result) override {
    if (message != kEndMessage) return false;
    // Read while the dialog still runs, before EndDialog.
    if (owner != nullptr) owner_enabled_while_running = IsWindowEnabled(owner) != FALSE;
    EndDialog(static_cast<int>(wparam));
    *result = 0;
    return true;
  }
  void OnCommand(UINT id, UINT code) override {
    last_command = id;
    CZVModalDialog::OnCommand(id, code);
  }
  // Returning true drops the message before the dialog manager sees it. Only Escape and Enter
  // key-downs are counted; their key-ups still pass through.
  bool PreTranslateMessage(MSG* message) override {
    if (swallow_keys && message->message == WM_KEYDOWN &&
        (message->wParam == VK_ESCAPE || message->wParam == VK_RETURN)) {
      ++swallowed;
      return true;
    }
    return false;
  }

 private:
  CScopedKernelHandle worker_;
};

// Takes a quit message left in this thread's queue; true and its code when there was one.
bool TakeQuit(WPARAM* code) {
  MSG message;
  // Removing the quit message keeps it from ending a later message loop on this thread.
  if (!PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) return false;
  *code = message.wParam;
  return true;
}

// The last DoModal argument, -5, is what DoModal returns when the dialog cannot run or a quit
// message ends it, and it differs from every expected result. When the key is swallowed, the end
// message closes the dialog with 42. Otherwise Escape ends it with IDCANCEL and Enter with IDOK,
// before the end message is handled.
TEST(ModalDialogTest, KeysReachTheDialogManagerUnlessTheFilterSwallowsThem) {
  const struct {
    const char* what;
    WPARAM key;
    bool swallow;
    int result;  // what DoModal returns
    int swallowed;
  } cases[] = {
      {"escape swallowed", VK_ESCAPE, true, 42, 1},
      {"enter swallowed", VK_RETURN, true, 42, 1},
      {"escape cancels", VK_ESCAPE, false, IDCANCEL, 0},
      {"enter accepts", VK_RETURN, false, IDOK, 0},
  };
  for (const auto& c : cases) {
    CTestDialog dialog;
    dialog.key = c.key;
    dialog.swallow_keys = c.swallow;
    EXPECT_EQ(c.result, dialog.DoModal(TestModule(), IDD_TEST_MODAL, nullptr, -5)) << c.what;
    EXPECT_EQ(c.swallowed, dialog.swallowed) << c.what;
    EXPECT_EQ(nullptr, dialog.hwnd()) << c.what << ": the dialog is gone afterwards";
  }
}

// 3125 comes back through a message posted from another thread. "#32770" is the system's dialog
// class, which shows the dialog is a standard one.
TEST(ModalDialogTest, IsAPlainDialogThatAnotherThreadCanEnd) {
  CTestDialog dialog;
  dialog.end_from_thread = true;
  dialog.end_value = 3125;
  EXPECT_EQ(3125, dialog.DoModal(TestModule(), IDD_TEST_MODAL, nullptr, -5));
  EXPECT_STREQ("#32770", dialog.class_name);
}

// The owner must be disabled while the dialog runs and enabled again once DoModal returns.
TEST(ModalDialogTest, DisablesItsOwnerWhileItRuns) {
  const HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                                     TestModule(), nullptr);
  ASSERT_NE(nullptr, owner);
  CTestDialog dialog;
  dialog.owner = owner;
  EXPECT_EQ(42, dialog.DoModal(TestModule(), IDD_TEST_MODAL, owner, -5));
  EXPECT_FALSE(dialog.owner_enabled_while_running);
  EXPECT_TRUE(IsWindowEnabled(owner));
  DestroyWindow(owner);
}

// No end message is posted, so only the quit message can end the dialog, giving the fallback -5.
// DoModal must then leave a quit message with the same code in the queue.
TEST(ModalDialogTest, QuitMessageEndsTheDialogAndIsPostedAgain) {
  CTestDialog dialog;
  dialog.post_quit = true;
  dialog.post_end = false;
  EXPECT_EQ(-5, dialog.DoModal(TestModule(), IDD_TEST_MODAL, nullptr, -5));
  WPARAM code = 0;
  ASSERT_TRUE(TakeQuit(&code));
  EXPECT_EQ(kQuitCode, code);
  PumpMessages();
}

// Template 999 does not exist, so DoModal gives the fallback and leaves no quit message behind.
TEST(ModalDialogTest, MissingTemplateGivesTheFallback) {
  CTestDialog dialog;
  EXPECT_EQ(9000, dialog.DoModal(TestModule(), 999, nullptr, 9000));
  WPARAM code = 0;
  EXPECT_FALSE(TakeQuit(&code));
}

// Even the throwing function must end its thread with exit code 0, and both runs must be counted.
// The 10-second wait turns a hung thread into a failure instead of a stuck test.
TEST(ThreadStartTest, RunsTheFunctionAndCatchesWhatItThrows) {
  std::atomic<int> runs{0};
  const struct {
    const char* what;
    bool throws;
  } cases[] = {{"returns", false}, {"throws", true}};
  for (const auto& c : cases) {
    DWORD id = 0;
    const bool throws = c.throws;
    CScopedKernelHandle thread = ZVStartThread(
        [&runs, throws] {
          ++runs;
          if (throws) throw std::runtime_error("inside the thread");
        },
        &id);
    ASSERT_TRUE(thread.IsValid()) << c.what;
    EXPECT_NE(0u, id) << c.what;
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread.Get(), 10000)) << c.what;
    DWORD exit_code = 1;
    GetExitCodeThread(thread.Get(), &exit_code);
    EXPECT_EQ(0u, exit_code) << c.what;
  }
  EXPECT_EQ(2, runs.load());
  // An empty function gives no thread.
  EXPECT_FALSE(ZVStartThread(std::function<void()>()).IsValid());
}

}  // namespace
