// CZVGetHTTP: the WinInet fetcher, and GetUrlFileSize, the probe for a remote file's length.
// Every request is a range request from its offset ("Range: bytes=<offset>-", offset 0
// included) that bypasses every cache; the connect time-out is 10 seconds. The library
// decodes a chunked body itself; the framing rules of http_fetcher.h apply to the header it
// received. The body is read ahead in blocks of up to kReadBlockSize bytes, sized to the
// server's pace, and the callers' pieces are served from the block (each library call is a
// round trip under Wine), never past the announced body or the body limit. A fetcher lives
// on its caller's stack for one download (its block on the heap) and is used by one thread
// at a time.
#pragma once

#include <cstdint>

#include "http_fetcher.h"
#include "http_response_header.h"
#include "inet_handle.h"
#include "read_ahead_buffer.h"

// The string-table entry whose text (the application title) is the User-Agent of requests.
constexpr unsigned kZVAppTitleStringId = 57344;

// A server that stays silent this long while a body is read has failed. WinInet under some
// systems has no receive time-out of its own and would wait for ever; it must be set on each
// connection or request, as a session's value is not passed on.
constexpr DWORD kZVReceiveTimeoutMs = 30000;
void ZVSetReceiveTimeout(HINTERNET connection_or_request, DWORD timeout_ms = kZVReceiveTimeoutMs);

class CZVGetHTTP : public IZVGetHTTP {
 public:
  static constexpr DWORD kConnectTimeoutMs = 10000;
  // What one read of the library may take. A response's reads start at kFirstReadSize
  // and double, up to a block, while each is done within kFastReadMs; one that takes more
  // than kSlowReadMs halves the next.
  static constexpr size_t kReadBlockSize = 1024 * 1024;
  static constexpr uint32_t kFirstReadSize = 16 * 1024;
  static constexpr DWORD kFastReadMs = 50;
  static constexpr DWORD kSlowReadMs = 200;

  // Opens the internet root object with the application title as its agent (the program's
  // string kZVAppTitleStringId, or the built-in title when the program has none). Never
  // throws: when the root object cannot be made, Open fails with 7.
  CZVGetHTTP();
  ~CZVGetHTTP() override;
  CZVGetHTTP(const CZVGetHTTP&) = delete;
  CZVGetHTTP& operator=(const CZVGetHTTP&) = delete;

  // OpenRequest, AddRangeHeader, SendRequest; the first non-zero result is returned.
  ZVFetchResult Open(const char* url, int64_t offset) override;
  // Fills buffer with up to size body bytes; fewer only at the end of the body.
  // 3 when no request is open, 12 when reading fails or the body ends before its announced
  // length, 21 when it goes on past the body limit.
  ZVFetchResult Read(void* buffer, uint32_t size, uint32_t* received) override;

  void SetBodyLimit(int64_t limit) override { body_limit_ = limit; }
  ZVBodyExtent GetBodyExtent() const override;

  // Closes any earlier request and prepares a GET request (no network traffic yet).
  // 1 for a missing or empty url, 2 for one that is not HTTP, 7 when it cannot be prepared.
  ZVFetchResult OpenRequest(const char* url);
  // Adds "Range: bytes=<offset>-". 1 for a negative offset, 3 without a request, 11 on failure.
  ZVFetchResult AddRangeHeader(int64_t offset);
  // Sends the request and checks the status: 206 with the range asked for, or 200 when
  // the range starts at 0, give 0; 9 when sending fails, 5 when the status cannot be
  // queried, 20 for a 200 to a range from above 0, 6 for any other status; then the header's
  // framing (17, 18, 19, 16 for a transfer coding other than chunked, 21). 3 without a
  // request.
  ZVFetchResult SendRequest();
  // The response's "Content-Length": 3 without a request, 4 when it has none or an
  // unreadable one, or several that disagree.
  ZVFetchResult QueryContentLength(int64_t* length);
  // Closes the request, then the connection.
  void Close();

  // Shortens the receive time-out of the requests opened from now on, so tests need not
  // wait for the real one.
  void SetReceiveTimeoutForTesting(DWORD timeout_ms) { receive_timeout_ms_ = timeout_ms; }

 private:
  // The response header as the library received it, without its status line's checks.
  ZVFetchResult ReadFraming(ZVHttpResponseHead* head);
  // Whether a body of unknown length that has reached the body limit ends there.
  ZVFetchResult CheckEndAtLimit();
  // One read of the library once the read-ahead block is empty, of the current read size or
  // up to limit bytes (limit < 0: no limit), whichever is less: into the block, or straight
  // into the caller's piece of piece_size when that is at least the read size or the block
  // cannot be had (then at most piece_size). False when the read fails; *got is the count,
  // left in the block when it went there.
  bool ReadAhead(int64_t limit, char* piece, uint32_t piece_size, DWORD* got);

  ZVInternetHandle root_;
  ZVInternetHandle connection_;
  ZVInternetHandle request_;
  int64_t range_start_ = 0;
  bool sent_ = false;
  int64_t body_limit_ = -1;
  ZVBodyExtent extent_;
  DWORD receive_timeout_ms_ = kZVReceiveTimeoutMs;
  int64_t body_received_ = 0;  // handed out to the caller
  CZVReadAheadBuffer ahead_{kReadBlockSize};
  uint32_t read_size_ = kFirstReadSize;  // the next read's size
};

// The length of the resource at url, or -1 when it cannot be opened or names no length.
// A temporary fetcher opens it from offset 0 and is closed before returning; the body is not
// read. A 206 answer gives the file's size from its Content-Range (the server may send less
// than asked), else its body's length.
int64_t GetUrlFileSize(const char* url);
