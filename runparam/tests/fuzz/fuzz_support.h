// What the run-parameter fuzz targets share: a check that ends the run as a finding, and the
// text form of a set as its writer gives it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "param_set.h"

// A broken invariant is a finding: abort, so that libFuzzer keeps the input.
inline void Require(bool condition, int line = __builtin_LINE()) {
  if (condition) return;
  std::fprintf(stderr, "invariant broken at line %d of the fuzz target\n", line);
  std::abort();
}

// The written text form of set; the writer must accept the size it reports itself.
inline std::string WrittenText(const CZVRunParamSet& set) {
  const size_t size = set.GetSerializedSize();
  std::unique_ptr<char[]> buffer(new char[size + 1]);
  size_t written = 0;
  Require(set.Serialize(buffer.get(), size + 1, &written) == RPR_SUCCESS);
  Require(written == size && buffer[size] == '\0');
  return std::string(buffer.get(), written);
}
