// CZVGetHTTPForBigFile: the socket fetcher for files of 2 GiB and more. It speaks HTTP/1.1
// itself over one TCP connection so that offsets and lengths stay 64-bit end to end. The
// connect may take 10 seconds, the whole response header 50 seconds, and each piece of the
// body 50 seconds to arrive. It decodes no transfer coding and refuses answers that use one.
// It receives into a block of kReceiveBlockSize bytes and serves the callers' pieces from it:
// one receive per block rather than per piece (or, for the header, per byte), never past the
// announced body or the body limit. One object is used by one thread; every call blocks.
//
// The request it sends (each line ended by CR LF):
//   GET <object path> HTTP/1.1
//   <extra headers, in the order added; Open adds "Range: bytes=<offset>-" for offset > 0>
//   User-Agent: Mozilla/4.0 (compatible; ZVGetHTTPForBigFile)
//   Host: <server>
//   Cache-Control: no-cache
//   Connection: Keep-Alive
//   <empty line>
#pragma once

#include <cstdint>
#include <string>

#include "http_fetcher.h"
#include "http_response_header.h"
#include "read_ahead_buffer.h"
#include "socket_stream.h"

class CZVGetHTTPForBigFile : public IZVGetHTTP {
 public:
  static constexpr int kConnectTimeoutMs = 10000;
  static constexpr int kReceiveTimeoutMs = 50000;
  static constexpr int kHeaderDeadlineMs = 50000;
  // What one receive may take; a caller's piece at least this large is received directly.
  static constexpr size_t kReceiveBlockSize = 512 * 1024;

  CZVGetHTTPForBigFile();
  ~CZVGetHTTPForBigFile() override;
  CZVGetHTTPForBigFile(const CZVGetHTTPForBigFile&) = delete;
  CZVGetHTTPForBigFile& operator=(const CZVGetHTTPForBigFile&) = delete;

  // Connect, the range header when offset > 0, SendRequest, ReadResponseHeader, then the
  // framing rules of http_fetcher.h: 17 for a 206 without the range asked for, 20 for a 200
  // to a request from offset > 0 (another 2xx gives 6), 21 for an announced length above
  // the body limit. The first failure resets the object and is returned. On success the
  // connection is positioned at the first body byte.
  ZVFetchResult Open(const char* url, int64_t offset) override;

  // Fills buffer with up to size body bytes, waiting up to 50 seconds for each piece; stops
  // early only when the body ends (its announced length reached, or the peer closed when no
  // length was announced). 3 when nothing is open, 1 without a buffer, 12 when a wait or a
  // receive fails or the peer closes before the announced length, 15 on a time-out, 21 when
  // the body goes on past the body limit.
  ZVFetchResult Read(void* buffer, uint32_t size, uint32_t* received) override;

  void SetBodyLimit(int64_t limit) override { body_limit_ = limit; }
  ZVBodyExtent GetBodyExtent() const override;

  // 1 for a missing or empty url, 2 for one that is not HTTP, 7 when connecting fails or
  // takes longer than the connect time-out.
  ZVFetchResult Connect(const char* url);
  // Appends one formatted header line (CR LF added) to the request; only between Connect
  // and SendRequest (3 before, 10 after). 1 for a missing format or an empty line.
  ZVFetchResult AddHeader(const char* format, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
      ;
  // Sends the request; 3 without a connection, 10 when already sent, 9 on failure.
  ZVFetchResult SendRequest();
  // Reads the status line and headers; see ReadHttpResponseHeader for the results
  // (3 without a connection, 15 when the whole header has not arrived within 50 seconds).
  ZVFetchResult ReadResponseHeader();
  // Closes the connection and forgets the request and the response.
  void Reset();

  // The request text SendRequest sends for the current state.
  std::string ComposeRequest() const;

  const std::string& GetStatusLine() const { return status_line_; }
  int32_t GetStatusCode() const { return status_code_; }
  int64_t GetContentLength() const { return content_length_; }

  // Shorten the time-outs so tests need not wait for the real ones.
  void SetReceiveTimeoutForTesting(int timeout_ms) { receive_timeout_ms_ = timeout_ms; }
  void SetConnectTimeoutForTesting(int timeout_ms) { connect_timeout_ms_ = timeout_ms; }
  void SetHeaderDeadlineForTesting(int timeout_ms) { header_deadline_ms_ = timeout_ms; }

 private:
  // Receives what has arrived, waiting up to timeout_ms when nothing has: a count, 0 when
  // the peer closed, -1 on a receive error, -2 on the time-out, -3 when the wait fails.
  int ReceiveWithin(char* buffer, int size, int timeout_ms);
  // ReceiveWithin into the read-ahead block once it is empty, up to limit bytes (at most a
  // block); when the block cannot be had, into the caller's piece of piece_size instead.
  // The same results; a count received into the block is left there to be taken.
  int ReceiveAhead(uint64_t limit, char* piece, int piece_size, int timeout_ms);
  // The framing rules applied to a header that has been read.
  ZVFetchResult CheckFraming(int64_t offset);
  // Whether a body of unknown length that has reached the body limit ends there.
  ZVFetchResult CheckEndAtLimit();

  CZVSocket socket_;
  CZVReadAheadBuffer ahead_{kReceiveBlockSize};  // received, not yet handed out
  ZVHttpResponseHead head_;
  std::string object_;
  std::string server_;
  std::string extra_headers_;
  std::string status_line_;
  int32_t status_code_ = -1;
  int64_t content_length_ = -1;  // the body's length: Content-Length, or the range's span
  int64_t range_total_ = -1;
  bool ready_to_send_ = true;
  uint64_t received_ = 0;  // body bytes since the last reset
  int64_t body_limit_ = -1;
  int connect_timeout_ms_ = kConnectTimeoutMs;
  int receive_timeout_ms_ = kReceiveTimeoutMs;
  int header_deadline_ms_ = kHeaderDeadlineMs;
};
