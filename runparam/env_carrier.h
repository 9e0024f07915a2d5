// The environment carrier: the enciphered parameter text in environment variables that a
// started program inherits.
//
//   "ZVRunEnv_DATA_1", "ZVRunEnv_DATA_2", ...  consecutive chunks of at most 15360 characters
//   "ZVRunEnv_ENUM"  the chunk variable names in order, joined with '|'
//   "ZVRunEnv_VER"   the carrier format version, "0"
//
// The list in "ZVRunEnv_ENUM" is usable when it is 1 to 15359 characters long. Names in it
// other than "ZVRunEnv_DATA_<n>" are ignored: neither read nor removed.
#pragma once

#include <cstdint>

constexpr uint32_t kEnvCarrierChunkSize = 15360;
constexpr uint32_t kEnvCarrierListCapacity = 15360;
extern const char kEnvCarrierDataName[];     // "ZVRunEnv_DATA"
extern const char kEnvCarrierListName[];     // "ZVRunEnv_ENUM"
extern const char kEnvCarrierVersionName[];  // "ZVRunEnv_VER"

// Writes the chunks, then the list and the version. Callers clear the carrier first.
// Variables already set stay when a later one fails. A text whose list would not be usable
// (too many chunks) is refused before anything is set.
bool SetEnvCarrier(const char* text);

// Total size of the chunk variables, each with its NUL; 0 without a usable list.
uint32_t GetEnvCarrierSize();

// Appends the chunks to buffer in list order and NUL-terminates; a missing chunk adds
// nothing. Fails when a chunk does not fit in the room left.
bool LoadEnvCarrier(char* buffer, uint32_t capacity, uint32_t* length);

// Removes the listed chunks, the version and the list; true when the last two were removed.
bool ClearEnvCarrier();
