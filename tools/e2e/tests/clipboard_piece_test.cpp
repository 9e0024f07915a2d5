// The clipboard carrier's writer against the library's reader: what the launcher puts on
// the clipboard is what the update wizard reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clipboard_carrier.h"
#include "clipboard_piece.h"

namespace zve2e {
namespace {

// Runs the library's reader on the carrier into a zero-filled buffer of kClipboardWorkAreaSize
// bytes. The returned string is cut to the length the reader reports, so anything past that length
// in the buffer never reaches the comparison. The reader's return code comes back through code.
std::string Decipher(const std::string& carrier, const std::string& key, int* code) {
  std::vector<char> out(kClipboardWorkAreaSize, '\0');
  uint32_t length = 0;
  *code = DecipherClipboardText(carrier.c_str(), key.c_str(), out.data(), static_cast<uint32_t>(out.size()), &length);
  return std::string(out.data(), length);
}

// One writer case: the key to encipher with, the text to carry, and the piece size passed on to
// MakeClipboardCarrier. The label becomes the test's name.
struct CarrierCase {
  const char* label;
  std::string key;
  std::string text;
  size_t piece;
};

class ClipboardCarrierWriterTest : public ::testing::TestWithParam<CarrierCase> {};

TEST_P(ClipboardCarrierWriterTest, TheReaderGetsTheTextBack) {
  const CarrierCase& c = GetParam();
  const std::string carrier = MakeClipboardCarrier(c.key, c.text, c.piece);
  // find_first_not_of gives npos only when every character is a lowercase hex digit or a bar, so
  // any other character in the carrier fails here.
  EXPECT_EQ(carrier.find_first_not_of("0123456789abcdef|"), std::string::npos);
  int code = -1;
  // The round trip must give back the exact bytes, the high bytes of the cp949 case included.
  EXPECT_EQ(Decipher(carrier, c.key, &code), c.text);
  EXPECT_EQ(code, ZVCLIP_OK);
}

// The cases cover the tag and positional text forms, a text of exactly 32 bytes, high bytes,
// cutting into 16-byte pieces, and keys of one character and of more than 16 characters.
INSTANTIATE_TEST_SUITE_P(
    Texts, ClipboardCarrierWriterTest,
    ::testing::Values(
        CarrierCase{"tag_form", "ZVKEY123_0456", "<RunMode>1</RunMode><ProgName>game</ProgName>", 0},
        CarrierCase{"positional_form", "ZVKEY7_0001", "[#1]1[#2]game[#3]http://a/b.htm[#4]u[#5]r[#6]i", 0},
        CarrierCase{"whole_blocks", "ZVKEY7_0001", std::string(32, 'a'), 0},
        CarrierCase{"cp949", "ZVKEY32767_9999", "<GameTitle>\xC0\xDA\xB8\xA3\xBA\xB8</GameTitle>", 0},
        CarrierCase{"pieces", "ZVKEY5_0005", "<RunMode>1</RunMode><ProgName>game</ProgName><AvatarURL>x</AvatarURL>",
                    16},
        CarrierCase{"short_key", "K", "<A>b</A>", 0},
        CarrierCase{"key_over_16", "ZVKEY12345678901234", "<A>b</A>", 0}),
    [](const ::testing::TestParamInfo<CarrierCase>& info) { return std::string(info.param.label); });

// The keys differ in one digit. Only the text is compared here; the reader's return code for the
// wrong key is not checked.
TEST(ClipboardCarrierWriterTest, AnotherKeyReadsSomethingElse) {
  int code = -1;
  const std::string text = "<RunMode>1</RunMode>";
  EXPECT_NE(Decipher(MakeClipboardCarrier("ZVKEY1_0001", text), "ZVKEY1_0002", &code), text);
}

TEST(ClipboardCarrierWriterTest, PiecesAreJoinedWithBars) {
  const std::string carrier = MakeClipboardCarrier("ZVKEY1_0001", std::string(40, 'x'), 16);
  // 16 + 16 + 8 bytes: three pieces of one block each.
  EXPECT_EQ(carrier.size(), 3 * 32 + 2u);
  // The first piece is 32 hex characters at indexes 0 to 31, so its bar sits at index 32.
  EXPECT_EQ(carrier[32], '|');
  // The second piece runs from 33 to 64, so its bar sits at 32 + 1 + 32 = 65.
  EXPECT_EQ(carrier[65], '|');
}

}  // namespace
}  // namespace zve2e
