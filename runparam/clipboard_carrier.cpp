#include "clipboard_carrier.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "platform/clipboard.h"
#include "seed_cipher.h"
#include "hex_text.h"

using NS_ZVRunParamModuleLib::CZVClipboardSession;
using NS_ZVRunParamModuleLib::CZVSeedCipher;
using NS_ZVRunParamModuleLib::HexToBytes;

const char kClipboardCarrierFormat[] = "Zarvo_ClipFormat";

namespace {

constexpr size_t kSeedBlock = 16;
constexpr size_t kHexPerBlock = 2 * kSeedBlock;

void ReverseWordBytes(uint8_t block[16]) {
  for (int word = 0; word < 4; ++word) {
    uint8_t* p = block + 4 * word;
    std::swap(p[0], p[3]);
    std::swap(p[1], p[2]);
  }
}

}  // namespace

int DecipherClipboardText(const char* text, const char* run_key, char* out, uint32_t capacity, uint32_t* length) {
  if (text == nullptr || out == nullptr || capacity == 0) return ZVCLIP_MISSING_ARGUMENT;
  if (run_key == nullptr || *run_key == '\0') return ZVCLIP_MISSING_ARGUMENT;

  uint8_t key[kSeedBlock] = {};
  const size_t key_length = std::strlen(run_key);
  std::memcpy(key, run_key, key_length < kSeedBlock ? key_length : kSeedBlock);
  ReverseWordBytes(key);
  const CZVSeedCipher cipher(key);

  std::unique_ptr<uint8_t[]> work(new (std::nothrow) uint8_t[kClipboardWorkAreaSize]());
  if (!work) return ZVCLIP_NO_ROOM;
  size_t used = 0;

  const char* piece = text;
  for (;;) {
    const char* bar = std::strchr(piece, '|');
    const size_t hex_length = bar != nullptr ? static_cast<size_t>(bar - piece) : std::strlen(piece);
    if (hex_length % kHexPerBlock != 0) return ZVCLIP_BAD_PIECE;
    const size_t bytes = hex_length / 2;
    if (kClipboardWorkAreaSize - used < bytes + 1) return ZVCLIP_NO_ROOM;

    uint8_t* target = work.get() + used;
    for (size_t block = 0; block < bytes / kSeedBlock; ++block) {
      uint8_t data[kSeedBlock];
      if (!HexToBytes(piece + block * kHexPerBlock, kSeedBlock, data)) return ZVCLIP_BAD_PIECE;
      ReverseWordBytes(data);
      cipher.DecryptBlock(data, target + block * kSeedBlock);
      ReverseWordBytes(target + block * kSeedBlock);
    }
    size_t end = bytes;
    while (end > 0 && target[end - 1] == 0) --end;
    while (end > 0 && target[end - 1] == ' ') --end;
    if (end == 0) return ZVCLIP_EMPTY_PIECE;
    std::memset(target + end, 0, bytes - end);  // the next piece follows the trimmed text
    used += end;

    if (bar == nullptr) break;
    piece = bar + 1;
  }

  if (capacity < used + 1) return ZVCLIP_NO_ROOM;
  std::memcpy(out, work.get(), used);
  out[used] = '\0';
  if (length != nullptr) *length = static_cast<uint32_t>(used);
  return ZVCLIP_OK;
}

int ReadClipboardParams(char* buffer, uint32_t capacity, const char* run_key, bool clear_after) {
  if (buffer == nullptr || capacity == 0) return ZVCLIP_MISSING_ARGUMENT;
  const uint32_t format = CZVClipboardSession::RegisterFormat(kClipboardCarrierFormat);
  if (format == 0) return ZVCLIP_REGISTER_FAILED;
  CZVClipboardSession clipboard;
  if (!clipboard.IsOpen()) return ZVCLIP_OPEN_FAILED;

  std::string text;
  CZVClipboardSession::ReadResult read = CZVClipboardSession::ReadResult::kTooLarge;
  try {
    read = clipboard.ReadText(format, kClipboardTextLimit, &text);
  } catch (const std::bad_alloc&) {
    read = CZVClipboardSession::ReadResult::kTooLarge;
  }
  switch (read) {
    case CZVClipboardSession::ReadResult::kNoData:
      return ZVCLIP_NO_DATA;
    case CZVClipboardSession::ReadResult::kLockFailed:
      return ZVCLIP_LOCK_FAILED;
    case CZVClipboardSession::ReadResult::kTooLarge:
      return ZVCLIP_NO_ROOM;
    case CZVClipboardSession::ReadResult::kOk:
      break;
  }
  const int code = DecipherClipboardText(text.c_str(), run_key, buffer, capacity, nullptr);
  if (code != ZVCLIP_OK) return code;
  if (clear_after) clipboard.Empty();
  return ZVCLIP_OK;
}
