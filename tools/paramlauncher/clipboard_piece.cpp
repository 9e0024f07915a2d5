// Writing the legacy clipboard carrier.
#include "clipboard_piece.h"

#include <algorithm>
#include <cstdint>

#include "seed_cipher.h"

namespace zve2e {

namespace {

constexpr size_t kBlock = 16;

std::string ReverseWords(std::string bytes) {
  // Each full 4-byte group is reversed, and a shorter tail is left as it is; for example,
  // "abcdefg" becomes "dcbaefg".
  for (size_t i = 0; i + 4 <= bytes.size(); i += 4) std::reverse(bytes.begin() + i, bytes.begin() + i + 4);
  return bytes;
}

std::string Hex(const uint8_t* bytes, size_t size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (size_t i = 0; i < size; ++i) {
    // Each byte becomes two lowercase digits, high nibble first; for example, 0x3A becomes "3a".
    hex += kDigits[bytes[i] >> 4];
    hex += kDigits[bytes[i] & 15];
  }
  return hex;
}

}  // namespace

std::string EncipherClipboardPiece(const std::string& run_key, const std::string& plain) {
  // The key is the first 16 bytes, padded with zeros; a 10-byte run key gets six zero bytes.
  std::string key = run_key.substr(0, kBlock);
  key.resize(kBlock, '\0');
  const NS_ZVRunParamModuleLib::CZVSeedCipher cipher(reinterpret_cast<const uint8_t*>(ReverseWords(key).data()));
  std::string padded = plain;
  // The text is zero-padded to whole blocks: 20 bytes become 32, and empty text gives no blocks
  // and so an empty result.
  padded.resize((plain.size() + kBlock - 1) / kBlock * kBlock, '\0');
  std::string hex;
  for (size_t at = 0; at < padded.size(); at += kBlock) {
    // Every block is word-reversed before and after encryption, giving 32 hex digits per block.
    const std::string block = ReverseWords(padded.substr(at, kBlock));
    uint8_t out[kBlock];
    cipher.EncryptBlock(reinterpret_cast<const uint8_t*>(block.data()), out);
    const std::string reversed = ReverseWords(std::string(reinterpret_cast<const char*>(out), kBlock));
    hex += Hex(reinterpret_cast<const uint8_t*>(reversed.data()), kBlock);
  }
  return hex;
}

std::string MakeClipboardCarrier(const std::string& run_key, const std::string& plain, size_t piece_size) {
  // For example, 40 bytes in pieces of 16 give pieces of 16, 16 and 8 bytes, each padded to one
  // block, joined as three 32-digit parts with '|'.
  if (piece_size == 0 || plain.size() <= piece_size) return EncipherClipboardPiece(run_key, plain);
  std::string carrier;
  for (size_t at = 0; at < plain.size(); at += piece_size) {
    if (!carrier.empty()) carrier += '|';
    carrier += EncipherClipboardPiece(run_key, plain.substr(at, piece_size));
  }
  return carrier;
}

}  // namespace zve2e
