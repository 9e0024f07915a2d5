// libFuzzer target: page addresses against a list of page origins. Invariant: changing only
// the letter case, the port or the user information of an address never changes whether it is
// allowed (so a refused address never becomes allowed that way).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "page_origin.h"

namespace {

const std::vector<PageOriginRule>& Rules() {
  static const std::vector<PageOriginRule>* rules = [] {
    auto* parsed = new std::vector<PageOriginRule>;
    if (!ParsePageOriginRules("https://portal.example http://www.old.example https://*.games.example", parsed)) {
      std::abort();
    }
    return parsed;
  }();
  return *rules;
}

std::string ToggledCase(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    } else if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return text;
}

// Where the authority of "scheme://authority..." starts and ends; false without one.
bool FindAuthority(const std::string& address, size_t* start, size_t* end) {
  const size_t colon = address.find(':');
  if (colon == std::string::npos || address.compare(colon + 1, 2, "//") != 0) return false;
  *start = colon + 3;
  *end = address.find_first_of("/?#\\", *start);
  if (*end == std::string::npos) *end = address.size();
  return true;
}

std::string WithUserInformation(const std::string& address, size_t start) {
  return address.substr(0, start) + "someone:secret@" + address.substr(start);
}

// The address with its port set to 8443, or "" when its port is not a plain number.
std::string WithPort(const std::string& address, size_t start, size_t end) {
  const size_t at_sign = address.rfind('@', end == 0 ? 0 : end - 1);
  const size_t host = (at_sign != std::string::npos && at_sign >= start) ? at_sign + 1 : start;
  const size_t colon = address.find(':', host);
  size_t host_end = end;
  if (colon != std::string::npos && colon < end) {
    for (size_t i = colon + 1; i < end; ++i) {
      if (address[i] < '0' || address[i] > '9') return std::string();
    }
    host_end = colon;
  }
  return address.substr(0, host_end) + ":8443" + address.substr(end);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string address(reinterpret_cast<const char*>(data), size);
  const bool allowed = IsPageAllowed(address, Rules());
  if (IsPageAllowed(ToggledCase(address), Rules()) != allowed) std::abort();
  size_t start = 0, end = 0;
  if (FindAuthority(address, &start, &end)) {
    if (IsPageAllowed(WithUserInformation(address, start), Rules()) != allowed) std::abort();
    const std::string ported = WithPort(address, start, end);
    if (!ported.empty() && IsPageAllowed(ported, Rules()) != allowed) std::abort();
  }
  return 0;
}
