// The legacy clipboard carrier (read side only): data under the registered clipboard
// format "Zarvo_ClipFormat", a NUL-terminated text of pieces separated by '|'. Each piece
// is hex text (either case) whose length is a multiple of 32; every 32 characters are a
// 16-byte SEED block in ECB mode. The SEED key is the first 16 bytes of the run key,
// padded with NULs. Key and blocks are taken as four 32-bit words stored least
// significant byte first, so each 4-byte group is reversed around the cipher.
// Each deciphered piece loses its trailing NULs and then its trailing blanks, and the
// pieces are joined.
#pragma once

#include <cstdint>

extern const char kClipboardCarrierFormat[];  // "Zarvo_ClipFormat"
constexpr uint32_t kClipboardWorkAreaSize = 32768;
// The longest carrier text read from the clipboard. Its deciphered pieces must fit the work
// area and hex takes two characters a byte, so a writer's text stays far below this; a
// longer block is refused before it is copied.
constexpr uint32_t kClipboardTextLimit = 4 * kClipboardWorkAreaSize;

// The clipboard reader's own codes; its callers only test for 0.
enum ZVClipboardCode : int {
  ZVCLIP_OK = 0,
  ZVCLIP_BAD_PIECE = 1,          // piece length not a multiple of 32, or not hex
  ZVCLIP_EMPTY_PIECE = 2,        // a piece deciphers to nothing
  ZVCLIP_MISSING_ARGUMENT = 3,   // missing buffer, capacity or key
  ZVCLIP_NO_ROOM = 4,            // not enough room, or a text above kClipboardTextLimit
  ZVCLIP_REGISTER_FAILED = 2001,
  ZVCLIP_OPEN_FAILED = 2002,
  ZVCLIP_LOCK_FAILED = 2004,
  ZVCLIP_NO_DATA = 2006,
};

// Deciphers a carrier text into out (NUL-terminated); needs no clipboard.
int DecipherClipboardText(const char* text, const char* run_key, char* out, uint32_t capacity, uint32_t* length);

// Reads and deciphers the clipboard carrier; with clear_after, empties the clipboard
// after a successful read.
int ReadClipboardParams(char* buffer, uint32_t capacity, const char* run_key, bool clear_after);
