// libFuzzer target: the environment carrier's reader and the parent's hand-over behind it.
// The first byte picks what the bytes after it are:
//   0  the variables as a hostile parent leaves them: the first line is "ZVRunEnv_ENUM",
//      each further line the next "ZVRunEnv_DATA_<n>" (a lone "-" leaves one out);
//   1  a text that SetEnvCarrier writes and LoadEnvCarrier must give back unchanged;
//   2  a parameter text that the parent enciphers into the carrier and the child loads:
//      the child's set must be the set the text reads as.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "carrier_cipher.h"
#include "env_carrier.h"
#include "fuzz_support.h"
#include "param_set.h"
#include "platform/environment.h"
#include "run_param.h"

namespace {

using NS_ZVRunParamModuleLib::ZVSetEnv;

constexpr int kChunkVariables = 6;
constexpr char kRunKey[] = "3fa9c1d27b";

std::string ChunkName(int number) { return std::string(kEnvCarrierDataName) + "_" + std::to_string(number); }

// Through the library's own setter, whose memory stays flat over millions of values.
void ClearVariables() {
  ZVSetEnv(kEnvCarrierListName, nullptr);
  ZVSetEnv(kEnvCarrierVersionName, nullptr);
  for (int n = 1; n <= kChunkVariables + 1; ++n) ZVSetEnv(ChunkName(n).c_str(), nullptr);
}

void CheckHostileVariables(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  if (std::getline(lines, line)) ZVSetEnv(kEnvCarrierListName, line.c_str());
  for (int n = 1; n <= kChunkVariables && std::getline(lines, line); ++n) {
    if (line != "-") ZVSetEnv(ChunkName(n).c_str(), line.c_str());
  }

  // The size is enough for every listed chunk, with its NUL.
  const uint32_t size = GetEnvCarrierSize();
  if (size > 0) {
    std::unique_ptr<char[]> buffer(new char[size]);
    uint32_t length = UINT32_MAX;
    Require(LoadEnvCarrier(buffer.get(), size, &length));
    Require(length < size && buffer[length] == '\0');
  }

  CZVRunParam param;
  if (param.LoadParams(kRunKey, true) == RPR_SUCCESS) {
    // Taken over, the carrier is gone.
    Require(std::getenv(kEnvCarrierListName) == nullptr);
  }
}

void CheckWriteThenRead(const std::string& text) {
  const std::string plain(text.c_str());  // variables hold no NUL
  if (plain.empty()) return;
  Require(SetEnvCarrier(plain.c_str()));
  const uint32_t size = GetEnvCarrierSize();
  Require(size == plain.size() + 1);
  std::unique_ptr<char[]> buffer(new char[size]);
  uint32_t length = 0;
  Require(LoadEnvCarrier(buffer.get(), size, &length));
  Require(length == plain.size() && plain == buffer.get());
  Require(ClearEnvCarrier());
  Require(GetEnvCarrierSize() == 0);
}

void CheckHandOver(const std::string& text) {
  std::string parsed_text = text;
  CZVRunParamSet expected;
  expected.Parse(&parsed_text[0]);
  const std::string written = WrittenText(expected);
  if (written.empty()) return;

  Require(PutCarrierText(kRunKey, written.c_str(), static_cast<uint32_t>(written.size())) == RPR_SUCCESS);
  CZVRunParam child;
  Require(child.LoadParams(kRunKey, true) == RPR_SUCCESS);
  Require(std::getenv(kEnvCarrierListName) == nullptr);
  // Same names, each with its value, in the order the text gave them.
  CZVRunParamSet written_set;
  std::string copy = written;
  Require(written_set.Parse(&copy[0]) == RPR_SUCCESS);
  Require(child.GetParamCount() == written_set.GetParamCount());
  for (uint32_t i = 0; i < child.GetParamCount(); ++i) {
    const char* name = child.GetParamName(i);
    Require(name != nullptr && std::strcmp(name, written_set.GetParamName(i)) == 0);
    const char* value = child.GetParam(name);
    const char* wanted = written_set.GetParam(nullptr, name);
    Require(value != nullptr && wanted != nullptr && std::strcmp(value, wanted) == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  ClearVariables();
  switch (data[0] % 3) {
    case 0:
      CheckHostileVariables(text);
      break;
    case 1:
      CheckWriteThenRead(text);
      break;
    default:
      CheckHandOver(text);
      break;
  }
  ClearVariables();
  return 0;
}
