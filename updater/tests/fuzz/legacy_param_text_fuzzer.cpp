// libFuzzer target: the legacy parameter texts (tag and positional form) that an older
// page leaves on the clipboard. Invariant: the parameters handed over, written back in the
// form they came in, are read again as the same parameters in the same order.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "legacy_param_text.h"

namespace {

using Params = std::vector<std::pair<std::string, std::string>>;

void Require(bool condition, int line = __builtin_LINE()) {
  if (condition) return;
  std::fprintf(stderr, "invariant broken at line %d of the fuzz target\n", line);
  std::abort();
}

UpdateResult Read(const std::string& text, Params* params) {
  params->clear();
  return ParseLegacyParamText(text.c_str(), [params](const char* name, const char* value) {
    params->emplace_back(name, value);
    return true;
  });
}

std::string TagForm(const Params& params) {
  std::string text;
  for (const auto& param : params) text += "<" + param.first + ">" + param.second + "</" + param.first + "> ";
  return text;
}

std::string PositionalForm(const Params& params) {
  std::string text;
  for (size_t i = 0; i < params.size(); ++i) text += "[#" + std::to_string(i + 1) + "] " + params[i].second + " ";
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Params params;
  const UpdateResult result = Read(text, &params);
  if (params.empty()) return 0;

  const bool tag_form = text.find_first_not_of(" \t\r\n") != std::string::npos &&
                        text[text.find_first_not_of(" \t\r\n")] == '<';
  for (const auto& param : params) Require(!param.first.empty());
  if (tag_form) {
    for (const auto& param : params) Require(!param.second.empty());
    Params again;
    Require(Read(TagForm(params), &again) == UR_SUCCESS);
    Require(again == params);
  } else if (result == UR_SUCCESS) {
    Require(params.size() == 6);
    Params again;
    Require(Read(PositionalForm(params), &again) == UR_SUCCESS);
    Require(again == params);
  }
  return 0;
}
