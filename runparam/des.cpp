// DES from the tables of FIPS 46-3. Table entries number bits from 1, most significant
// first. The S-boxes are merged with the permutation P once, at first use.
#include "des.h"

namespace NS_ZVRunParamModuleLib {
namespace {

const uint8_t kInitialPermutation[64] = {
    58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
    62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
    57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
    61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};

const uint8_t kPermutation[32] = {
    16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
    2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};

const uint8_t kPermutedChoice1[56] = {
    57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
    10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
    63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
    14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};

const uint8_t kPermutedChoice2[48] = {
    14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10,
    23, 19, 12, 4,  26, 8,  16, 7,  27, 20, 13, 2,
    41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48,
    44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

const uint8_t kShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

const uint8_t kSBoxes[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8,  3,  10, 6,  12, 5,  9,  0, 7,
     0,  15, 7,  4, 14, 2,  13, 1,  10, 6,  12, 11, 9,  5,  3, 8,
     4,  1,  14, 8, 13, 6,  2,  11, 15, 12, 9,  7,  3,  10, 5, 0,
     15, 12, 8,  2, 4,  9,  1,  7,  5,  11, 3,  14, 10, 0,  6, 13},
    {15, 1,  8,  14, 6,  11, 3,  4,  9,  7, 2,  13, 12, 0, 5,  10,
     3,  13, 4,  7,  15, 2,  8,  14, 12, 0, 1,  10, 6,  9, 11, 5,
     0,  14, 7,  11, 10, 4,  13, 1,  5,  8, 12, 6,  9,  3, 2,  15,
     13, 8,  10, 1,  3,  15, 4,  2,  11, 6, 7,  12, 0,  5, 14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7,  11, 4,  2,  8,
     13, 7,  0,  9,  3, 4,  6,  10, 2,  8,  5,  14, 12, 11, 15, 1,
     13, 6,  4,  9,  8, 15, 3,  0,  11, 1,  2,  12, 5,  10, 14, 7,
     1,  10, 13, 0,  6, 9,  8,  7,  4,  15, 14, 3,  11, 5,  2,  12},
    {7,  13, 14, 3, 0,  6,  9,  10, 1,  2, 8, 5,  11, 12, 4,  15,
     13, 8,  11, 5, 6,  15, 0,  3,  4,  7, 2, 12, 1,  10, 14, 9,
     10, 6,  9,  0, 12, 11, 7,  13, 15, 1, 3, 14, 5,  2,  8,  4,
     3,  15, 0,  6, 10, 1,  13, 8,  9,  4, 5, 11, 12, 7,  2,  14},
    {2,  12, 4,  1,  7,  10, 11, 6,  8,  5,  3,  15, 13, 0, 14, 9,
     14, 11, 2,  12, 4,  7,  13, 1,  5,  0,  15, 10, 3,  9, 8,  6,
     4,  2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,  6,  3, 0,  14,
     11, 8,  12, 7,  1,  14, 2,  13, 6,  15, 0,  9,  10, 4, 5,  3},
    {12, 1,  10, 15, 9, 2,  6,  8,  0,  13, 3,  4,  14, 7,  5,  11,
     10, 15, 4,  2,  7, 12, 9,  5,  6,  1,  13, 14, 0,  11, 3,  8,
     9,  14, 15, 5,  2, 8,  12, 3,  7,  0,  4,  10, 1,  13, 11, 6,
     4,  3,  2,  12, 9, 5,  15, 10, 11, 14, 1,  7,  6,  0,  8,  13},
    {4,  11, 2,  14, 15, 0, 8,  13, 3,  12, 9, 7,  5,  10, 6, 1,
     13, 0,  11, 7,  4,  9, 1,  10, 14, 3,  5, 12, 2,  15, 8, 6,
     1,  4,  11, 13, 12, 3, 7,  14, 10, 15, 6, 8,  0,  5,  9, 2,
     6,  11, 13, 8,  1,  4, 10, 7,  9,  5,  0, 15, 14, 2,  3, 12},
    {13, 2,  8,  4, 6,  15, 11, 1,  10, 9,  3,  14, 5,  0,  12, 7,
     1,  15, 13, 8, 10, 3,  7,  4,  12, 5,  6,  11, 0,  14, 9,  2,
     7,  11, 4,  1, 9,  12, 14, 2,  0,  6,  10, 13, 15, 3,  5,  8,
     2,  1,  14, 7, 4,  10, 8,  13, 15, 12, 9,  0,  3,  5,  6,  11}};

// Picks table[i] (1-based, counted from the most significant of in_bits bits) for every
// output bit, most significant first.
uint64_t Permute(uint64_t in, int in_bits, const uint8_t* table, int out_bits) {
  uint64_t out = 0;
  for (int i = 0; i < out_bits; ++i) {
    out = (out << 1) | ((in >> (in_bits - table[i])) & 1u);
  }
  return out;
}

struct Tables {
  uint32_t sp[8][64];        // S-box i with P applied, by the 6-bit input
  uint8_t final_perm[64];    // the inverse of the initial permutation
  Tables() {
    for (int i = 0; i < 64; ++i) final_perm[kInitialPermutation[i] - 1] = static_cast<uint8_t>(i + 1);
    for (int box = 0; box < 8; ++box) {
      for (int input = 0; input < 64; ++input) {
        const int row = ((input >> 4) & 2) | (input & 1);
        const int column = (input >> 1) & 0x0F;
        const uint32_t nibble = kSBoxes[box][row * 16 + column];
        const uint32_t placed = nibble << (28 - 4 * box);
        sp[box][input] = static_cast<uint32_t>(Permute(placed, 32, kPermutation, 32));
      }
    }
  }
};

const Tables& GetTables() {
  static const Tables tables;
  return tables;
}

uint64_t LoadBlock(const uint8_t in[8]) {
  uint64_t value = 0;
  for (int i = 0; i < 8; ++i) value = (value << 8) | in[i];
  return value;
}

void StoreBlock(uint64_t value, uint8_t out[8]) {
  for (int i = 7; i >= 0; --i) {
    out[i] = static_cast<uint8_t>(value);
    value >>= 8;
  }
}

uint32_t RotateLeft(uint32_t value, int count) {
  count &= 31;
  return count == 0 ? value : (value << count) | (value >> (32 - count));
}

// The expansion gives box i the bits 4i .. 4i+5 of right, counted from 1 with bit 0 standing
// for bit 32: one rotation per box instead of 48 single-bit picks per round.
uint32_t Feistel(const Tables& tables, uint32_t right, uint64_t round_key) {
  uint32_t out = 0;
  for (int box = 0; box < 8; ++box) {
    const uint32_t expanded = RotateLeft(right, 4 * box - 1) >> 26;
    const uint32_t key = static_cast<uint32_t>(round_key >> (42 - 6 * box)) & 0x3F;
    out |= tables.sp[box][expanded ^ key];
  }
  return out;
}

void Crypt(const DesKeySchedule& schedule, bool decrypt, const uint8_t in[8], uint8_t out[8]) {
  const Tables& tables = GetTables();
  const uint64_t permuted = Permute(LoadBlock(in), 64, kInitialPermutation, 64);
  uint32_t left = static_cast<uint32_t>(permuted >> 32);
  uint32_t right = static_cast<uint32_t>(permuted);
  for (int round = 0; round < 16; ++round) {
    const uint64_t key = schedule.round_keys[decrypt ? 15 - round : round];
    const uint32_t next = left ^ Feistel(tables, right, key);
    left = right;
    right = next;
  }
  // The halves are swapped once more before the final permutation.
  const uint64_t joined = (static_cast<uint64_t>(right) << 32) | left;
  StoreBlock(Permute(joined, 64, tables.final_perm, 64), out);
}

}  // namespace

void DesMakeKeySchedule(const uint8_t key[8], DesKeySchedule* schedule) {
  const uint64_t selected = Permute(LoadBlock(key), 64, kPermutedChoice1, 56);
  uint32_t c = static_cast<uint32_t>(selected >> 28) & 0x0FFFFFFF;
  uint32_t d = static_cast<uint32_t>(selected) & 0x0FFFFFFF;
  for (int round = 0; round < 16; ++round) {
    for (int s = 0; s < kShifts[round]; ++s) {
      c = ((c << 1) | (c >> 27)) & 0x0FFFFFFF;
      d = ((d << 1) | (d >> 27)) & 0x0FFFFFFF;
    }
    const uint64_t joined = (static_cast<uint64_t>(c) << 28) | d;
    schedule->round_keys[round] = Permute(joined, 56, kPermutedChoice2, 48);
  }
}

void DesEncryptBlock(const DesKeySchedule& schedule, const uint8_t in[8], uint8_t out[8]) {
  Crypt(schedule, false, in, out);
}

void DesDecryptBlock(const DesKeySchedule& schedule, const uint8_t in[8], uint8_t out[8]) {
  Crypt(schedule, true, in, out);
}

}  // namespace NS_ZVRunParamModuleLib
