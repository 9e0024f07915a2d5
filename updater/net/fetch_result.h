// Result codes of the HTTP fetchers (both implementations of IZVGetHTTP) and their names.
// This header is the one table of them. 0 is success.
//   16  the body comes in a transfer coding the fetcher does not decode
//   17  a 206 answer whose Content-Range is missing, unreadable, or not the range asked for
//   18  an unreadable Content-Length, or several that disagree
//   19  the response header passes its total size or its line count
//   20  a request from an offset above 0 was answered with the whole file (200)
//   21  the body is longer than the caller's limit
#pragma once

#include <cstdint>

typedef int32_t ZVFetchResult;

// X(code, name): every fetch result.
#define ZV_FETCH_RESULT_TABLE(X)  \
  X(0, SUCCESS)                   \
  X(1, INVALID_ARGUMENT)          \
  X(2, INVALID_URL)               \
  X(3, NOT_OPEN)                  \
  X(4, NO_CONTENT_LENGTH)         \
  X(5, BAD_STATUS_LINE)           \
  X(6, STATUS_NOT_SUCCESS)        \
  X(7, CANT_CONNECT)              \
  X(9, CANT_SEND)                 \
  X(10, ALREADY_SENT)             \
  X(11, CANT_ADD_RANGE)           \
  X(12, CANT_READ)                \
  X(14, HEADER_LINE_TOO_LONG)     \
  X(15, RECEIVE_TIMEOUT)          \
  X(16, TRANSFER_CODING)          \
  X(17, BAD_CONTENT_RANGE)        \
  X(18, BAD_CONTENT_LENGTH)       \
  X(19, HEADER_TOO_LARGE)         \
  X(20, RANGE_IGNORED)            \
  X(21, BODY_TOO_LONG)

enum ZVFetchResultCode : ZVFetchResult {
#define ZV_FETCH_RESULT_ENUM(code, name) ZVFR_##name = code,
  ZV_FETCH_RESULT_TABLE(ZV_FETCH_RESULT_ENUM)
#undef ZV_FETCH_RESULT_ENUM
};

// The name of a fetch result ("CANT_CONNECT"), or null for a value outside the table.
const char* GetFetchResultName(ZVFetchResult code);
