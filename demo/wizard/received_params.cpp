// Listing and recording the parameters the demo run wizard received (received_params.h).
#include "received_params.h"

namespace zvdemo {

const char* const kKnownGroups[] = {"Extra"};
const size_t kKnownGroupCount = sizeof(kKnownGroups) / sizeof(kKnownGroups[0]);

namespace {

// The library looks an ungrouped name up in the group it was last set in, so the value
// found that way is the very one in a known group exactly when the parameter sits there.
std::string GroupOf(const CZVRunParam& params, const char* name, const char* value) {
  for (size_t i = 0; i < kKnownGroupCount; ++i) {
    if (params.GetParam(kKnownGroups[i], name) == value) return kKnownGroups[i];
  }
  return std::string();
}

}  // namespace

std::vector<ReceivedParam> ListParams(const CZVRunParam& params) {
  std::vector<ReceivedParam> list;
  for (uint32_t i = 0; i < params.GetParamCount(); ++i) {
    const char* name = params.GetParamName(i);
    if (name == nullptr) continue;
    const char* value = params.GetParam(name);
    if (value == nullptr) continue;
    list.push_back({GroupOf(params, name, value), name, value});
  }
  return list;
}

std::string EscapeField(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '\\': escaped += "\\\\"; break;
      case '\t': escaped += "\\t"; break;
      case '\n': escaped += "\\n"; break;
      case '\r': escaped += "\\r"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

std::string FormatRecordFile(const std::string& program, const std::string& version, int load_result,
                             const char* load_name, const std::vector<ReceivedParam>& params,
                             TextConverter convert) {
  std::string text = "program\t" + EscapeField(program) + "\n";
  text += "version\t" + EscapeField(version) + "\n";
  text += "load\t" + std::to_string(load_result) + "\t" + (load_name != nullptr ? load_name : "") + "\n";
  for (const ReceivedParam& param : params) {
    text += "param\t" + EscapeField(convert(param.group)) + "\t" + EscapeField(convert(param.name)) + "\t" +
            EscapeField(convert(param.value)) + "\n";
  }
  text += "end\n";
  return text;
}

}  // namespace zvdemo
