#include "http_response_header.h"

#include <algorithm>
#include <cstring>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCaseAscii(const char* a, size_t a_length, const char* b) {
  if (a_length != std::strlen(b)) return false;
  for (size_t i = 0; i < a_length; ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

std::string TrimBlanks(const std::string& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// The status code between the first and the second space; false when a space is missing.
// A text there that is not a plain decimal number leaves *code at -1.
bool ParseStatusLine(const std::string& line, int32_t* code) {
  *code = -1;
  const size_t first = line.find(' ');
  if (first == std::string::npos) return false;
  const size_t second = line.find(' ', first + 1);
  if (second == std::string::npos) return false;
  const size_t digits = second - first - 1;
  if (digits == 0 || digits > 9) return true;
  int32_t value = 0;
  for (size_t i = first + 1; i < second; ++i) {
    const char c = line[i];
    if (c < '0' || c > '9') return true;
    value = value * 10 + (c - '0');
  }
  *code = value;
  return true;
}

// Decimal digits at *p (advanced past them) into *value; false when there are none or the
// number does not fit 63 bits.
bool ParseNumber(const char** p, int64_t* value) {
  if (**p < '0' || **p > '9') return false;
  int64_t result = 0;
  for (; **p >= '0' && **p <= '9'; ++*p) {
    const int digit = **p - '0';
    if (result > (INT64_MAX - digit) / 10) return false;
    result = result * 10 + digit;
  }
  *value = result;
  return true;
}

// Gathers the header fields after the status line into a head and judges its framing.
class CHeaderFields {
 public:
  explicit CHeaderFields(ZVHttpResponseHead* head) : head_(head) {}

  // One line without its CR LF.
  void AddLine(const char* line, size_t length) {
    const void* colon = std::memchr(line, ':', length);
    if (colon == nullptr) return;
    const size_t name_length = static_cast<size_t>(static_cast<const char*>(colon) - line);
    const std::string value(line + name_length + 1, length - name_length - 1);
    if (EqualsNoCaseAscii(line, name_length, "Content-Length")) {
      int64_t parsed = -1;
      if (!ParseContentLength(value.c_str(), &parsed) || (content_lengths_ > 0 && parsed != head_->content_length)) {
        content_length_bad_ = true;
      } else {
        head_->content_length = parsed;
      }
      ++content_lengths_;
    } else if (EqualsNoCaseAscii(line, name_length, "Transfer-Encoding")) {
      const std::string coding = TrimBlanks(value);
      if (!head_->transfer_coding.empty()) head_->transfer_coding += ", ";
      // An empty value still names a coding that was not agreed on.
      head_->transfer_coding += coding.empty() ? "(empty)" : coding;
    } else if (EqualsNoCaseAscii(line, name_length, "Content-Range")) {
      head_->has_content_range = true;
      ++content_ranges_;
      head_->content_range_valid = content_ranges_ == 1 && ParseContentRange(value.c_str(), &head_->content_range);
    }
  }

  // 18 for an unreadable or disagreeing length, 16 for a transfer coding, else 0.
  ZVFetchResult Finish() {
    if (content_length_bad_) {
      head_->content_length = -1;
      return ZVFR_BAD_CONTENT_LENGTH;
    }
    if (!IsIdentityTransferCoding(head_->transfer_coding)) return ZVFR_TRANSFER_CODING;
    return ZVFR_SUCCESS;
  }

 private:
  ZVHttpResponseHead* head_;
  int content_lengths_ = 0;
  bool content_length_bad_ = false;
  int content_ranges_ = 0;
};

}  // namespace

bool ParseContentLength(const char* text, int64_t* length) {
  if (text == nullptr || length == nullptr) return false;
  const char* p = text;
  while (IsBlank(*p)) ++p;
  int64_t value = 0;
  if (!ParseNumber(&p, &value)) return false;
  while (IsBlank(*p)) ++p;
  if (*p != '\0') return false;
  *length = value;
  return true;
}

bool ParseContentRange(const char* text, ZVContentRange* range) {
  if (text == nullptr || range == nullptr) return false;
  const char* p = text;
  while (IsBlank(*p)) ++p;
  // The comparison stops at the first difference, so it never reads past a shorter text.
  if (!EqualsNoCaseAscii(p, 5, "bytes") || !IsBlank(p[5])) return false;
  p += 5;
  while (IsBlank(*p)) ++p;
  ZVContentRange parsed;
  if (!ParseNumber(&p, &parsed.first) || *p++ != '-') return false;
  if (!ParseNumber(&p, &parsed.last) || *p++ != '/') return false;
  if (*p == '*') {
    ++p;
  } else if (!ParseNumber(&p, &parsed.total)) {
    return false;
  }
  while (IsBlank(*p)) ++p;
  if (*p != '\0' || parsed.first > parsed.last) return false;
  if (parsed.total >= 0 && parsed.last >= parsed.total) return false;
  *range = parsed;
  return true;
}

bool IsIdentityTransferCoding(const std::string& value) {
  const std::string coding = TrimBlanks(value);
  return coding.empty() || EqualsNoCaseAscii(coding.data(), coding.size(), "identity");
}

bool IsChunkedTransferCoding(const std::string& value) {
  const std::string coding = TrimBlanks(value);
  return EqualsNoCaseAscii(coding.data(), coding.size(), "chunked");
}

ZVFetchResult ReadHttpResponseHeader(const ZVReceiveFn& receive, ZVHttpResponseHead* head) {
  char line[kZVHeaderLineSize];
  size_t stored = 0;
  size_t total = 0;
  size_t lines = 0;
  bool first_line = true;
  CHeaderFields fields(head);
  for (;;) {
    char c = 0;
    if (receive(&c, 1) != 1) return ZVFR_CANT_READ;
    if (++total > kZVHeaderTotalSize) return ZVFR_HEADER_TOO_LARGE;
    if (c == '\r') continue;
    if (c != '\n') {
      line[stored++] = c;
      if (stored == sizeof(line)) return ZVFR_HEADER_LINE_TOO_LONG;
      continue;
    }
    if (first_line) {
      first_line = false;
      head->status_line.assign(line, stored);
      if (!ParseStatusLine(head->status_line, &head->status_code)) return ZVFR_BAD_STATUS_LINE;
    } else if (stored == 0) {
      break;
    } else {
      if (++lines > kZVHeaderLineCount) return ZVFR_HEADER_TOO_LARGE;
      fields.AddLine(line, stored);
    }
    stored = 0;
  }
  if (head->status_code < 0) return ZVFR_BAD_STATUS_LINE;
  if (head->status_code < 200 || head->status_code > 299) return ZVFR_STATUS_NOT_SUCCESS;
  return fields.Finish();
}

ZVFetchResult ReadHttpHeaderFields(const std::string& text, ZVHttpResponseHead* head) {
  if (text.size() > kZVHeaderTotalSize) return ZVFR_HEADER_TOO_LARGE;
  CHeaderFields fields(head);
  size_t lines = 0;
  size_t start = text.find('\n');  // after the status line
  while (start != std::string::npos) {
    ++start;
    const size_t end = text.find('\n', start);
    std::string line = text.substr(start, (end == std::string::npos ? text.size() : end) - start);
    line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
    if (line.size() >= kZVHeaderLineSize) return ZVFR_HEADER_LINE_TOO_LONG;
    if (!line.empty()) {
      if (++lines > kZVHeaderLineCount) return ZVFR_HEADER_TOO_LARGE;
      fields.AddLine(line.data(), line.size());
    }
    start = end;
  }
  return fields.Finish();
}
