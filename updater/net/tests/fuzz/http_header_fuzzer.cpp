// libFuzzer target: the socket fetcher's response-header reader, the WinInet fetcher's
// header-field reader, the length and range parsers and the URL splitter on arbitrary bytes.
// Invariants: the reader stops right after the header's empty line, the two readers agree on
// an accepted header, and every accepted value keeps the promises its header makes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>

#include "http_response_header.h"
#include "http_url.h"

namespace {

void Require(bool condition, int line = __builtin_LINE()) {
  if (condition) return;
  std::fprintf(stderr, "invariant broken at line %d of the fuzz target\n", line);
  std::abort();
}

bool RangeKeepsItsPromise(const ZVContentRange& range) {
  return range.first >= 0 && range.first <= range.last && (range.total == -1 || range.last < range.total);
}

void CheckHeaderReader(const uint8_t* data, size_t size) {
  // The first byte picks the receive sizes the reader is offered, so short and long
  // receives both get exercised.
  const int step = size > 0 ? 1 + data[0] % 16 : 1;
  size_t position = 0;
  const ZVReceiveFn receive = [&](char* buffer, int wanted) {
    if (position >= size) return 0;
    size_t n = static_cast<size_t>(wanted < step ? wanted : step);
    if (n > size - position) n = size - position;
    std::memcpy(buffer, data + position, n);
    position += n;
    return static_cast<int>(n);
  };
  ZVHttpResponseHead head;
  const ZVFetchResult result = ReadHttpResponseHeader(receive, &head);
  Require(position <= size && position <= kZVHeaderTotalSize);
  Require(head.status_line.size() < kZVHeaderLineSize);
  if (result != ZVFR_SUCCESS) return;

  // Nothing of the body was taken: the last bytes read are the empty line.
  std::string consumed(reinterpret_cast<const char*>(data), position);
  std::string bare = consumed;
  bare.erase(std::remove(bare.begin(), bare.end(), '\r'), bare.end());
  Require(bare.size() >= 2 && bare.compare(bare.size() - 2, 2, "\n\n") == 0);
  Require(head.status_code >= 200 && head.status_code <= 299);
  Require(head.content_length >= -1);
  Require(IsIdentityTransferCoding(head.transfer_coding));
  Require(!head.content_range_valid || (head.has_content_range && RangeKeepsItsPromise(head.content_range)));

  // The client library's path reads the same header to the same framing.
  ZVHttpResponseHead fields;
  Require(ReadHttpHeaderFields(consumed, &fields) == ZVFR_SUCCESS);
  Require(fields.content_length == head.content_length);
  Require(fields.transfer_coding == head.transfer_coding);
  Require(fields.has_content_range == head.has_content_range);
  Require(fields.content_range_valid == head.content_range_valid);
  if (head.content_range_valid) {
    Require(fields.content_range.first == head.content_range.first);
    Require(fields.content_range.last == head.content_range.last);
    Require(fields.content_range.total == head.content_range.total);
  }
}

void CheckValueParsers(const std::string& text) {
  ZVHttpResponseHead fields;
  const ZVFetchResult result = ReadHttpHeaderFields(text, &fields);
  if (result == ZVFR_SUCCESS) {
    Require(fields.content_length >= -1);
    Require(!fields.content_range_valid || RangeKeepsItsPromise(fields.content_range));
  }

  int64_t length = -1;
  if (ParseContentLength(text.c_str(), &length)) {
    Require(length >= 0);
    int64_t again = -1;
    Require(ParseContentLength(std::to_string(length).c_str(), &again) && again == length);
  }
  ZVContentRange range;
  if (ParseContentRange(text.c_str(), &range)) Require(RangeKeepsItsPromise(range));

  ZVHttpUrl url;
  if (SplitHttpUrl(text.c_str(), &url) == ZVFR_SUCCESS) {
    Require(!url.object.empty() && url.object[0] == '/');
    for (const char c : url.object) Require(static_cast<unsigned char>(c) > 0x20 && c != 0x7F);
    for (const char c : url.server) Require(static_cast<unsigned char>(c) > 0x20 && c != 0x7F);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckHeaderReader(data, size);
  CheckValueParsers(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
