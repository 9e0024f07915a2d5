// The response-header reader of the socket fetcher, free of platform calls: it pulls bytes
// through a receive function, so it builds natively and can be fed by tests and a fuzzer.
// The header is hostile input: every line, the whole header and the number of lines are
// bounded, and the framing headers (Content-Length, Transfer-Encoding, Content-Range) are
// read strictly, since a body framed wrongly would be written to disk as if it were right.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "fetch_result.h"

// A header line of this many bytes (CR LF not counted) is refused.
constexpr size_t kZVHeaderLineSize = 8192;
// The whole header may take at most this many bytes (CR and LF counted) ...
constexpr size_t kZVHeaderTotalSize = 65536;
// ... and at most this many lines after the status line.
constexpr size_t kZVHeaderLineCount = 256;

// Receives up to size bytes into buffer: the count, 0 when the peer has closed, negative on
// a receive error.
typedef std::function<int(char* buffer, int size)> ZVReceiveFn;

// "Content-Range: bytes first-last/total" of a 206 answer.
struct ZVContentRange {
  int64_t first = -1;
  int64_t last = -1;
  int64_t total = -1;  // -1 for "*" (not known to the server)
};

struct ZVHttpResponseHead {
  std::string status_line;      // the first line as received, without CR LF
  int32_t status_code = -1;     // -1 when none could be read
  int64_t content_length = -1;  // -1 when the response named none
  bool has_content_range = false;
  bool content_range_valid = false;  // exactly one Content-Range, and it reads as a range
  ZVContentRange content_range;      // valid when content_range_valid
  std::string transfer_coding;  // the Transfer-Encoding values, joined with ", "; "" when none
};

// Reads the header one byte at a time up to and including its empty line, so the next byte
// received is the first body byte. Carriage returns are dropped, a line feed ends a line.
// The status code is the number between the first and the second space of the status line;
// header names are matched without regard to case. Results, in the order checked:
// 12 (ZVFR_CANT_READ) when a receive does not return one byte; 14
// (ZVFR_HEADER_LINE_TOO_LONG) for a line of 8192 bytes or more; 19 (ZVFR_HEADER_TOO_LARGE)
// when the header passes kZVHeaderTotalSize bytes or kZVHeaderLineCount lines; 5
// (ZVFR_BAD_STATUS_LINE) when the status line has fewer than two spaces or no number
// between them; 6 (ZVFR_STATUS_NOT_SUCCESS) for a status outside 200-299; 18
// (ZVFR_BAD_CONTENT_LENGTH) for a Content-Length that is no number, or several that
// disagree; 16 (ZVFR_TRANSFER_CODING) for any transfer coding but "identity"; else 0.
// *head holds what was read so far.
ZVFetchResult ReadHttpResponseHeader(const ZVReceiveFn& receive, ZVHttpResponseHead* head);

// The header fields after the status line of a header text (lines ended by LF or CR LF),
// as a client library hands them over: the same caps and framing rules as
// ReadHttpResponseHeader (14, 19, 18, 16 or 0); the status is not looked at.
ZVFetchResult ReadHttpHeaderFields(const std::string& text, ZVHttpResponseHead* head);

// The value of a "Content-Length" header: true and *length for a non-negative decimal
// number that fits 63 bits, with spaces or tabs around it; false for anything else.
bool ParseContentLength(const char* text, int64_t* length);

// The value of a "Content-Range" header of a 206 answer: "bytes first-last/total" or
// "bytes first-last/*", unit without regard to case, blanks around the value allowed.
// False unless first <= last and (when known) last < total.
bool ParseContentRange(const char* text, ZVContentRange* range);

// True for a Transfer-Encoding value that leaves the body as it is: empty or "identity".
bool IsIdentityTransferCoding(const std::string& value);
// True for exactly the one coding "chunked" (any letter case).
bool IsChunkedTransferCoding(const std::string& value);
