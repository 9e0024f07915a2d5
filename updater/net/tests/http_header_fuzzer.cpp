// libFuzzer target: the socket fetcher's response-header reader, the WinInet fetcher's
// header-field reader, the length and range parsers and the URL splitter on arbitrary bytes.
// Built with -DZV_FUZZ=ON (clang); see README.md.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "http_response_header.h"
#include "http_url.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte picks the receive sizes, so short and long receives both get exercised.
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
  ReadHttpResponseHeader(receive, &head);

  const std::string text(reinterpret_cast<const char*>(data), size);
  ZVHttpResponseHead fields;
  ReadHttpHeaderFields(text, &fields);
  int64_t length = 0;
  ParseContentLength(text.c_str(), &length);
  ZVContentRange range;
  ParseContentRange(text.c_str(), &range);
  ZVHttpUrl url;
  SplitHttpUrl(text.c_str(), &url);
  return 0;
}
