// The clipboard carrier on the system clipboard.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "carrier_cipher.h"
#include "clipboard_carrier.h"
#include "env_carrier.h"
#include "run_param.h"
#include "test_support.h"

namespace {

// Puts text under the carrier's clipboard format, as the carrier's writer does.
class ClipboardWriter {
 public:
  ClipboardWriter() : window_(CreateWindowA("STATIC", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr)) {}
  ~ClipboardWriter() {
    if (window_ != nullptr) DestroyWindow(window_);
  }
  ClipboardWriter(const ClipboardWriter&) = delete;
  ClipboardWriter& operator=(const ClipboardWriter&) = delete;

  // terminated: with the NUL after the text; without it, the block is the text alone.
  bool Put(const std::string& text, bool terminated = true) {
    const UINT format = RegisterClipboardFormatA(kClipboardCarrierFormat);
    if (window_ == nullptr || format == 0 || !OpenClipboard(window_)) return false;
    bool ok = EmptyClipboard() != FALSE;
    const size_t size = text.size() + (terminated ? 1 : 0);
    HGLOBAL memory = ok ? GlobalAlloc(GMEM_MOVEABLE, size) : nullptr;
    if (memory != nullptr) {
      std::memcpy(GlobalLock(memory), text.c_str(), size);
      GlobalUnlock(memory);
      ok = SetClipboardData(format, memory) != nullptr;  // the clipboard owns it now
      if (!ok) GlobalFree(memory);
    } else {
      ok = false;
    }
    CloseClipboard();
    return ok;
  }

 private:
  HWND window_;
};

bool CarrierOnClipboard() {
  const UINT format = RegisterClipboardFormatA(kClipboardCarrierFormat);
  return IsClipboardFormatAvailable(format) != FALSE;
}

}  // namespace

TEST(ClipboardWin32Test, ReadsAndClearsTheCarrier) {
  const char* key = "ZVKEY123_0456";
  ClipboardWriter writer;
  ASSERT_TRUE(writer.Put(zvtest::ClipboardPiece(key, "[#1]RunMode  ") + "|" + zvtest::ClipboardPiece(key, "[#2]game")));

  char text[256];
  ASSERT_EQ(ReadClipboardParams(text, sizeof(text), key, false), ZVCLIP_OK);
  EXPECT_STREQ(text, "[#1]RunMode[#2]game");
  EXPECT_TRUE(CarrierOnClipboard());

  char small[8];
  EXPECT_EQ(ReadClipboardParams(small, sizeof(small), key, true), ZVCLIP_NO_ROOM);
  EXPECT_TRUE(CarrierOnClipboard());

  ASSERT_EQ(ReadClipboardParams(text, sizeof(text), key, true), ZVCLIP_OK);
  EXPECT_FALSE(CarrierOnClipboard());
  EXPECT_EQ(ReadClipboardParams(text, sizeof(text), key, true), ZVCLIP_NO_DATA);
}

TEST(ClipboardWin32Test, LoadParamsRemovesBothCarriers) {
  const char* key = "ZVKEY9_0009";
  ClipboardWriter writer;
  ASSERT_TRUE(writer.Put(zvtest::ClipboardPiece(key, "legacy")));
  const std::string plain = "RunMode=1;";
  ASSERT_EQ(PutCarrierText(key, plain.c_str(), static_cast<uint32_t>(plain.size())), RPR_SUCCESS);

  CZVRunParam params;
  ASSERT_EQ(params.LoadParams(key, true), RPR_SUCCESS);
  EXPECT_STREQ(params.GetParam("RunMode"), "1");
  EXPECT_FALSE(CarrierOnClipboard());
  EXPECT_EQ(GetEnvCarrierSize(), 0u);
}

TEST(ClipboardWin32Test, ABlockAboveTheLimitIsRefusedBeforeItIsCopied) {
  const char* key = "ZVKEY123_0456";
  // Many short pieces: the deciphered text fits the work area at any of these lengths, so
  // only the length of the block can refuse it.
  const std::string piece = zvtest::ClipboardPiece(key, "RunMode");
  std::string within = piece;
  while (within.size() + 1 + piece.size() <= kClipboardTextLimit) within += "|" + piece;
  const std::string above = within + "|" + piece;
  struct Case {
    const char* name;
    const std::string& block;
    bool terminated;
    int expected;
  } cases[] = {
      {"at most the limit", within, true, ZVCLIP_OK},
      {"above the limit", above, true, ZVCLIP_NO_ROOM},
      {"above the limit, unterminated", above, false, ZVCLIP_NO_ROOM},
  };
  ClipboardWriter writer;
  std::string text(kClipboardWorkAreaSize, '#');
  for (const Case& c : cases) {
    ASSERT_TRUE(writer.Put(c.block, c.terminated)) << c.name;
    EXPECT_EQ(ReadClipboardParams(&text[0], kClipboardWorkAreaSize, key, true), c.expected) << c.name;
    EXPECT_EQ(CarrierOnClipboard(), c.expected != ZVCLIP_OK) << c.name;
  }
  EXPECT_EQ(std::string(text.c_str()).find("RunModeRunMode"), 0u);
}
