// The writer's side of the legacy clipboard carrier (runparam/clipboard_carrier.h has the
// reader): text cut into pieces, each padded with NULs to whole 16-byte blocks, enciphered
// with SEED in ECB mode under the run key (its first 16 bytes, NUL-padded) with every
// 4-byte group of key and blocks reversed around the cipher, written as lower-case hex, and
// the pieces joined with '|'. The reader drops each piece's trailing NULs and then its
// trailing blanks, so blanks at the end of a piece do not survive. Platform-free.
#pragma once

#include <cstddef>
#include <string>

namespace zve2e {

// One piece: plain enciphered under run_key.
std::string EncipherClipboardPiece(const std::string& run_key, const std::string& plain);

// The whole carrier text: plain cut into pieces of piece_size bytes (0: one piece).
std::string MakeClipboardCarrier(const std::string& run_key, const std::string& plain, size_t piece_size = 0);

}  // namespace zve2e
