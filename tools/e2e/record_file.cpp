// Record files of the end-to-end bench.
#include "record_file.h"

namespace zve2e {

namespace {

// Tag bytes are limited to ASCII letters, digits and '_'.
bool IsTagCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// A field's byte count never reaches this: the files hold parameter texts and logs.
constexpr size_t kMaxFieldLength = 64u * 1024 * 1024;

// kIncomplete means the text stopped inside a record and more bytes may complete it; kMalformed
// means these bytes can never form a record.
enum class ParseStep { kRecord, kIncomplete, kMalformed };

// Parses one record at text[at]; on kRecord, *next is the position after its line feed.
ParseStep ParseOne(const std::string& text, size_t at, Record* record, size_t* next) {
  size_t pos = at;
  while (pos < text.size() && IsTagCharacter(text[pos])) ++pos;
  // Text ending inside the tag waits for more bytes, even when it already looks like a whole tag.
  if (pos == text.size()) return ParseStep::kIncomplete;
  // A line that begins with a non-tag byte, such as a blank or a second line feed, is malformed.
  if (pos == at) return ParseStep::kMalformed;
  record->tag = text.substr(at, pos - at);
  record->fields.clear();
  for (;;) {
    if (pos == text.size()) return ParseStep::kIncomplete;
    if (text[pos] == '\n') break;
    if (text[pos] != ' ') return ParseStep::kMalformed;
    ++pos;
    size_t length = 0;
    const size_t digits_start = pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      // Checked after each digit so the count cannot wrap size_t; "999999999:" fails at its ninth
      // digit, once it passes kMaxFieldLength.
      length = length * 10 + static_cast<size_t>(text[pos] - '0');
      if (length > kMaxFieldLength) return ParseStep::kMalformed;
      ++pos;
    }
    if (pos == text.size()) return ParseStep::kIncomplete;
    if (pos == digits_start || text[pos] != ':') return ParseStep::kMalformed;
    ++pos;
    // Compares the bytes left rather than pos + length, which could overflow; "x 5:ab" has only 2
    // bytes left, so it waits.
    if (text.size() - pos < length) return ParseStep::kIncomplete;
    record->fields.push_back(text.substr(pos, length));
    pos += length;
  }
  *next = pos + 1;
  return ParseStep::kRecord;
}

}  // namespace

// Field bytes are copied unescaped because the count frames them: tag "param" with "RunMode" and
// "1" gives "param 7:RunMode 1:1\n".
std::string FormatRecord(const std::string& tag, const std::vector<std::string>& fields) {
  std::string line = tag;
  for (const std::string& field : fields) {
    line += ' ';
    line += std::to_string(field.size());
    line += ':';
    line += field;
  }
  line += '\n';
  return line;
}

bool ParseRecords(const std::string& text, std::vector<Record>* records, size_t* consumed) {
  size_t at = 0;
  bool well_formed = true;
  while (at < text.size()) {
    Record record;
    size_t next = 0;
    const ParseStep step = ParseOne(text, at, &record, &next);
    // A cut-off tail still leaves the result true; only a malformed record makes it false.
    if (step == ParseStep::kIncomplete) break;
    if (step == ParseStep::kMalformed) {
      well_formed = false;
      break;
    }
    records->push_back(record);
    at = next;
  }
  // at has moved only past complete records, so it is where a later read should resume.
  if (consumed != nullptr) *consumed = at;
  return well_formed;
}

}  // namespace zve2e
