#include "report_test_support.h"

#include <cstdio>

namespace zvreporttest {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string FormDecode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

bool IsTargetChar(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  static const char kOthers[] = "-._~!$&'()*+,;=:@/?%";
  for (const char* p = kOthers; *p != '\0'; ++p) {
    if (c == static_cast<unsigned char>(*p)) return true;
  }
  return false;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> DecodeQuery(const std::string& url_or_target) {
  std::vector<std::pair<std::string, std::string>> parameters;
  const size_t question = url_or_target.find('?');
  if (question == std::string::npos) return parameters;
  std::string query = url_or_target.substr(question + 1);
  const size_t fragment = query.find('#');
  if (fragment != std::string::npos) query.resize(fragment);
  size_t begin = 0;
  for (;;) {
    const size_t end = query.find('&', begin);
    const std::string item = query.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    const size_t equals = item.find('=');
    if (equals == std::string::npos) {
      parameters.emplace_back(FormDecode(item), "");
    } else {
      parameters.emplace_back(FormDecode(item.substr(0, equals)), FormDecode(item.substr(equals + 1)));
    }
    if (end == std::string::npos) break;
    begin = end + 1;
  }
  return parameters;
}

std::string RequestTargetFault(const std::string& target) {
  for (size_t i = 0; i < target.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(target[i]);
    char where[64];
    std::snprintf(where, sizeof(where), "byte 0x%02X at %u", c, static_cast<unsigned>(i));
    if (!IsTargetChar(c)) return std::string("not allowed in a request target: ") + where;
    if (c == '%' && (i + 2 >= target.size() || HexValue(target[i + 1]) < 0 || HexValue(target[i + 2]) < 0)) {
      return std::string("'%' without two hex digits: ") + where;
    }
  }
  return "";
}

std::vector<std::pair<std::string, std::string>> ExpectedReportFields(const std::string& program, int grid_error,
                                                                      int launcher_error, const std::string& value) {
  return {{"GameCode", program},
          {"contentType", "hashcheck"},
          {"iRunType", "0"},
          {"IsPageStyle", "0"},
          {"IsAgree", "0"},
          {"IsAgreeStartPage", "0"},
          {"iReturnGridError", std::to_string(grid_error)},
          {"iReturnLauncherError", std::to_string(launcher_error)},
          {"strErrorFileName", value}};
}

}  // namespace zvreporttest
