// libFuzzer target: the legacy clipboard carrier's decipher. The first byte picks the mode
// and the room given: with an even byte the rest is carrier text as a hostile page leaves it;
// with an odd one the rest is a parameter text that a writer enciphers (in pieces of a size
// the byte picks) and the reader must give back as the writer's rules promise.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "clipboard_carrier.h"
#include "clipboard_piece.h"
#include "fuzz_support.h"

namespace {

constexpr char kRunKey[] = "0b5e77a1c94d2f6e83";

// What the reader gives for one piece: trailing blanks go (NULs cannot occur here).
std::string ReadBackPiece(std::string piece) {
  while (!piece.empty() && piece.back() == ' ') piece.pop_back();
  return piece;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const uint32_t capacity = mode < 0x80 ? kClipboardWorkAreaSize : 1 + (mode & 0x7F) * 8;
  std::unique_ptr<char[]> out(new char[capacity]);
  uint32_t length = UINT32_MAX;

  if (mode % 2 == 0) {
    const int code = DecipherClipboardText(text.c_str(), kRunKey, out.get(), capacity, &length);
    if (code == ZVCLIP_OK) Require(length < capacity && out[length] == '\0');
    return 0;
  }

  const std::string plain(text.c_str());
  if (plain.empty()) return 0;
  const size_t piece_size = (mode >> 1) % 8 == 0 ? 0 : 16 * ((mode >> 1) % 8);
  std::string expected;
  bool empty_piece = false;
  const size_t step = piece_size == 0 ? plain.size() : piece_size;
  for (size_t at = 0; at < plain.size(); at += step) {
    const std::string piece = ReadBackPiece(plain.substr(at, step));
    empty_piece = empty_piece || piece.empty();
    expected += piece;
  }
  const std::string carrier = zve2e::MakeClipboardCarrier(kRunKey, plain, piece_size);
  const int code = DecipherClipboardText(carrier.c_str(), kRunKey, out.get(), capacity, &length);
  if (empty_piece) {
    Require(code == ZVCLIP_EMPTY_PIECE);
  } else if (expected.size() + 1 > capacity) {
    Require(code == ZVCLIP_NO_ROOM);
  } else {
    Require(code == ZVCLIP_OK && length == expected.size() && std::memcmp(out.get(), expected.data(), length) == 0);
  }
  return 0;
}
