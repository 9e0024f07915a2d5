// libFuzzer target: unsealing of the starter control's sealed values. Arbitrary text must
// either be refused or unseal to a value that seals and unseals back to itself; a value
// sealed with any of the separators unseals to itself (up to its first NUL), in either case
// of hex digits. The first byte picks the separator and whether the rest is sealed text or
// a plain value.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "param_data.h"

namespace {

const char* const kSeparators[] = {"", "+", " ", "%2B"};

void CheckSealedTwice(const std::string& plain, const std::string& separator) {
  if (plain.empty()) return;
  std::string sealed;
  Require(SealParamValue(plain, separator, &sealed));
  std::string unsealed = "untouched";
  Require(UnsealParamValue(sealed.c_str(), &unsealed));
  Require(unsealed == plain.substr(0, plain.find('\0')));
  std::string upper = sealed;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string again;
  Require(UnsealParamValue(upper.c_str(), &again) && again == unsealed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string separator = kSeparators[data[0] % 4];
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);

  if (data[0] & 4) {
    CheckSealedTwice(rest, separator);
    return 0;
  }

  std::string plain = "untouched";
  if (UnsealParamValue(rest.c_str(), &plain)) {
    Require(plain.find('\0') == std::string::npos);
    CheckSealedTwice(plain, separator);
  } else {
    Require(plain == "untouched");  // a refused text leaves the value alone
  }

  // The control stores what unseals and fits, and keeps an earlier value otherwise.
  CParamData params;
  Require(params.AddParam("ProgName", "earlier", false));
  const bool stored = params.AddParam("ProgName", rest.c_str(), true);
  const char* value = nullptr;
  if (stored) {
    std::string unsealed;
    Require(UnsealParamValue(rest.c_str(), &unsealed) && unsealed.size() <= kMaxParamValueLength);
  } else {
    Require(params.GetParam("ProgName", &value) && std::strcmp(value, "earlier") == 0);
  }
  return 0;
}
