// libFuzzer target: the parameter set's text reader. Whatever it keeps of a text, writing the
// set and reading the writing back gives the same set (the same writing).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "param_set.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  CZVRunParamSet set;
  set.Parse(&text[0]);  // entries read before a failure stay, and must survive the round trip
  const std::string written = WrittenText(set);

  std::string copy = written;
  CZVRunParamSet again;
  Require(again.Parse(&copy[0]) == RPR_SUCCESS);
  Require(WrittenText(again) == written);
  return 0;
}
