// Request logs of the bench's servers.
#include "server_log.h"

#include <cstdlib>

namespace zve2e {

namespace {

// Fields never hold a raw tab, because bytes below 0x20 are escaped, so a well-formed line splits
// into exactly this many.
constexpr size_t kFieldCount = 11;

// -1 for any byte that is not a hex digit; callers then keep the escape as literal text.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Empty fields are kept: "a\t\tb" gives "a", "" and "b"; a line with no tab gives one field.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return fields;
}

// "-" stands for an absent or empty value.
std::string Value(const std::string& field) { return field == "-" ? std::string() : UnescapeLogField(field); }

// Only plain digits parse; "-" or a sign returns false and leaves *number alone, so the caller
// keeps its -1 default.
bool ParseNumber(const std::string& field, long long* number) {
  if (field.empty() || field.find_first_not_of("0123456789") != std::string::npos) return false;
  *number = std::strtoll(field.c_str(), nullptr, 10);
  return true;
}

}  // namespace

// With no '?', find gives npos and substr(0, npos) is the whole uri.
std::string LoggedRequest::Path() const { return uri.substr(0, uri.find('?')); }

std::string LoggedRequest::Query() const {
  const size_t mark = uri.find('?');
  return mark == std::string::npos ? std::string() : uri.substr(mark + 1);
}

// An escape needs all four bytes and two hex digits: "\x41B" gives "AB", while a truncated "\x4"
// or "\xZZ" is copied unchanged.
std::string UnescapeLogField(const std::string& field) {
  std::string text;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] == 'x') {
      const int high = HexDigit(field[i + 2]);
      const int low = HexDigit(field[i + 3]);
      if (high >= 0 && low >= 0) {
        text += static_cast<char>(high * 16 + low);
        i += 3;
        continue;
      }
    }
    text += field[i];
  }
  return text;
}

bool ParseLogLine(const std::string& line, LoggedRequest* request) {
  const std::vector<std::string> fields = SplitTabs(line);
  if (fields.size() != kFieldCount) return false;
  LoggedRequest parsed;
  char* end = nullptr;
  parsed.time = std::strtod(fields[0].c_str(), &end);
  // The whole field must parse, so "1.5x" rejects the line; the empty check is needed because
  // strtod on "" also stops at the terminator.
  if (fields[0].empty() || end == nullptr || *end != '\0') return false;
  parsed.block = Value(fields[1]);
  parsed.host = Value(fields[2]);
  parsed.method = Value(fields[3]);
  parsed.uri = Value(fields[4]);
  long long number = 0;
  // status and bytes keep -1 when the field is "-", as the fault server writes them.
  if (ParseNumber(fields[5], &number)) parsed.status = static_cast<int>(number);
  if (ParseNumber(fields[6], &number)) parsed.bytes = number;
  // Only the exact text "OK" counts as completed.
  parsed.completed = fields[7] == "OK";
  parsed.cookie = Value(fields[8]);
  parsed.range = Value(fields[9]);
  parsed.agent = Value(fields[10]);
  *request = parsed;
  return true;
}

std::vector<LoggedRequest> ParseLog(const std::string& text) {
  std::vector<LoggedRequest> requests;
  size_t start = 0;
  // Text after the last line feed is never parsed, so a line still being written is picked up on a
  // later read.
  for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    LoggedRequest request;
    if (ParseLogLine(text.substr(start, end - start), &request)) requests.push_back(request);
    start = end + 1;
  }
  return requests;
}

std::string DecodeQueryText(const std::string& text) {
  std::string decoded;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      decoded += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      decoded += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

std::vector<std::pair<std::string, std::string>> SplitQuery(const std::string& query) {
  std::vector<std::pair<std::string, std::string>> pairs;
  // An empty query gives no pairs, whereas "&" gives two pairs with empty names.
  if (query.empty()) return pairs;
  size_t start = 0;
  for (;;) {
    const size_t amp = query.find('&', start);
    const std::string item = query.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
    const size_t equals = item.find('=');
    // Split at the first '=' only: "a=b=c" gives name "a" and value "b=c"; an item with no '='
    // gets an empty value.
    pairs.emplace_back(DecodeQueryText(item.substr(0, equals)),
                       equals == std::string::npos ? std::string() : DecodeQueryText(item.substr(equals + 1)));
    if (amp == std::string::npos) break;
    start = amp + 1;
  }
  return pairs;
}

}  // namespace zve2e
