#include "fetch_socket.h"

#include <chrono>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "http_response_header.h"
#include "http_url.h"

namespace {

const char kUserAgent[] = "Mozilla/4.0 (compatible; ZVGetHTTPForBigFile)";

// ReceiveWithin's results besides a count, 0 (closed) and -1 (receive error).
constexpr int kReceiveTimedOut = -2;
constexpr int kWaitFailed = -3;

}  // namespace

CZVGetHTTPForBigFile::CZVGetHTTPForBigFile() { Reset(); }

CZVGetHTTPForBigFile::~CZVGetHTTPForBigFile() { Reset(); }

void CZVGetHTTPForBigFile::Reset() {
  socket_.Close();
  object_.clear();
  server_.clear();
  extra_headers_.clear();
  head_ = ZVHttpResponseHead();
  status_line_.clear();
  status_code_ = -1;
  content_length_ = -1;
  range_total_ = -1;
  ready_to_send_ = true;
  received_ = 0;
  ahead_.Clear();
}

ZVFetchResult CZVGetHTTPForBigFile::Open(const char* url, int64_t offset) {
  ZVFetchResult result = Connect(url);
  if (result != ZVFR_SUCCESS) return result;
  if (offset > 0) result = AddHeader("Range: bytes=%" PRId64 "-", offset);
  if (result == ZVFR_SUCCESS) result = SendRequest();
  if (result == ZVFR_SUCCESS) result = ReadResponseHeader();
  if (result == ZVFR_SUCCESS) result = CheckFraming(offset);
  if (result != ZVFR_SUCCESS) Reset();
  return result;
}

ZVFetchResult CZVGetHTTPForBigFile::CheckFraming(int64_t offset) {
  if (status_code_ == 206) {
    // Anything else (another start, several ranges in one multipart body) would be written
    // at the wrong place of the file.
    if (!head_.content_range_valid || head_.content_range.first != (offset > 0 ? offset : 0)) {
      return ZVFR_BAD_CONTENT_RANGE;
    }
    const int64_t span = head_.content_range.last - head_.content_range.first + 1;
    if (content_length_ >= 0 && content_length_ != span) return ZVFR_BAD_CONTENT_RANGE;
    content_length_ = span;
    range_total_ = head_.content_range.total;
  } else if (offset > 0) {
    return status_code_ == 200 ? ZVFR_RANGE_IGNORED : ZVFR_STATUS_NOT_SUCCESS;
  }
  if (body_limit_ >= 0 && content_length_ > body_limit_) return ZVFR_BODY_TOO_LONG;
  return ZVFR_SUCCESS;
}

ZVBodyExtent CZVGetHTTPForBigFile::GetBodyExtent() const {
  ZVBodyExtent extent;
  if (!socket_.IsOpen() || ready_to_send_) return extent;
  extent.length = content_length_;
  extent.total = range_total_;
  return extent;
}

ZVFetchResult CZVGetHTTPForBigFile::Connect(const char* url) {
  if (url == nullptr || *url == '\0') return ZVFR_INVALID_ARGUMENT;
  ZVHttpUrl parts;
  const ZVFetchResult split = SplitHttpUrl(url, &parts);
  if (split != ZVFR_SUCCESS) return split;
  Reset();
  if (!ZVInitSocketLibrary() || !socket_.Connect(parts.server, parts.port, connect_timeout_ms_)) {
    return ZVFR_CANT_CONNECT;
  }
  object_ = parts.object;
  server_ = parts.server;
  return ZVFR_SUCCESS;
}

ZVFetchResult CZVGetHTTPForBigFile::AddHeader(const char* format, ...) {
  if (format == nullptr) return ZVFR_INVALID_ARGUMENT;
  if (!socket_.IsOpen()) return ZVFR_NOT_OPEN;
  if (!ready_to_send_) return ZVFR_ALREADY_SENT;
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string line;
  if (length > 0) {
    std::vector<char> text(static_cast<size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    line.assign(text.data(), static_cast<size_t>(length));
  }
  va_end(args);
  if (line.empty()) return ZVFR_INVALID_ARGUMENT;
  extra_headers_ += line;
  extra_headers_ += "\r\n";
  return ZVFR_SUCCESS;
}

std::string CZVGetHTTPForBigFile::ComposeRequest() const {
  std::string request;
  request.reserve(256 + object_.size() + extra_headers_.size() + server_.size());
  request += "GET " + object_ + " HTTP/1.1\r\n";
  request += extra_headers_;
  request += std::string("User-Agent: ") + kUserAgent + "\r\n";
  request += "Host: " + server_ + "\r\n";
  request += "Cache-Control: no-cache\r\n";
  request += "Connection: Keep-Alive\r\n";
  request += "\r\n";
  return request;
}

ZVFetchResult CZVGetHTTPForBigFile::SendRequest() {
  if (!socket_.IsOpen()) return ZVFR_NOT_OPEN;
  if (!ready_to_send_) return ZVFR_ALREADY_SENT;
  const std::string request = ComposeRequest();
  if (!socket_.SendAll(request.data(), request.size(), receive_timeout_ms_)) return ZVFR_CANT_SEND;
  ready_to_send_ = false;
  return ZVFR_SUCCESS;
}

ZVFetchResult CZVGetHTTPForBigFile::ReadResponseHeader() {
  if (!socket_.IsOpen()) return ZVFR_NOT_OPEN;
  // One deadline for the whole header: a server that sends a byte now and then must not
  // hold the connection for ever.
  typedef std::chrono::steady_clock Clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(header_deadline_ms_);
  bool timed_out = false;
  // The header is read a byte at a time from the read-ahead block; only a refill asks the
  // clock and the connection. What follows the header stays in the block for Read.
  const ZVReceiveFn receive = [this, &timed_out, deadline](char* buffer, int size) {
    if (ahead_.Available() > 0) return static_cast<int>(ahead_.Take(buffer, static_cast<size_t>(size)));
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      timed_out = true;
      return kReceiveTimedOut;
    }
    const int wait_ms = left < receive_timeout_ms_ ? static_cast<int>(left) : receive_timeout_ms_;
    const int got = ReceiveAhead(kReceiveBlockSize, buffer, size, wait_ms);
    if (got == kReceiveTimedOut) timed_out = true;
    if (got <= 0 || ahead_.Available() == 0) return got;  // an error, or received into buffer
    return static_cast<int>(ahead_.Take(buffer, static_cast<size_t>(size)));
  };
  head_ = ZVHttpResponseHead();
  ZVFetchResult result = ReadHttpResponseHeader(receive, &head_);
  if (timed_out) result = ZVFR_RECEIVE_TIMEOUT;
  status_line_ = head_.status_line;
  status_code_ = head_.status_code;
  content_length_ = head_.content_length;
  return result;
}

int CZVGetHTTPForBigFile::ReceiveWithin(char* buffer, int size, int timeout_ms) {
  for (;;) {
    const int got = socket_.Receive(buffer, size);
    if (got != CZVSocket::kWouldBlock) return got;
    const int ready = socket_.WaitReadable(timeout_ms);
    if (ready == 0) return kReceiveTimedOut;
    if (ready < 0) return kWaitFailed;
  }
}

int CZVGetHTTPForBigFile::ReceiveAhead(uint64_t limit, char* piece, int piece_size, int timeout_ms) {
  char* block = ahead_.RefillSpace();
  if (block == nullptr) return ReceiveWithin(piece, piece_size, timeout_ms);
  const int size = static_cast<int>(limit < ahead_.capacity() ? limit : ahead_.capacity());
  const int got = ReceiveWithin(block, size, timeout_ms);
  ahead_.Filled(got > 0 ? static_cast<size_t>(got) : 0);
  return got;
}

ZVFetchResult CZVGetHTTPForBigFile::CheckEndAtLimit() {
  // The header's block may already hold bytes past the limit.
  if (ahead_.Available() > 0) return ZVFR_BODY_TOO_LONG;
  char extra = 0;
  const int got = ReceiveWithin(&extra, 1, receive_timeout_ms_);
  if (got == 0) return ZVFR_SUCCESS;
  if (got > 0) return ZVFR_BODY_TOO_LONG;
  return got == kReceiveTimedOut ? ZVFR_RECEIVE_TIMEOUT : ZVFR_CANT_READ;
}

ZVFetchResult CZVGetHTTPForBigFile::Read(void* buffer, uint32_t size, uint32_t* received) {
  if (!socket_.IsOpen()) return ZVFR_NOT_OPEN;
  if (buffer == nullptr || received == nullptr) return ZVFR_INVALID_ARGUMENT;
  char* bytes = static_cast<char*>(buffer);
  *received = 0;
  ZVFetchResult error = ZVFR_SUCCESS;
  while (*received < size) {
    uint64_t want = size - *received;
    // The body bytes still to come, counted from the last one handed out.
    uint64_t rest = ~static_cast<uint64_t>(0);
    if (content_length_ >= 0) {
      const uint64_t length = static_cast<uint64_t>(content_length_);
      if (received_ >= length) break;
      rest = length - received_;
    } else if (body_limit_ >= 0) {
      const uint64_t limit = static_cast<uint64_t>(body_limit_);
      if (received_ >= limit) {
        error = CheckEndAtLimit();
        break;
      }
      rest = limit - received_;
    }
    if (want > rest) want = rest;
    if (ahead_.Available() == 0) {
      // Never receive past the body into whatever the connection carries next. A piece as
      // large as a block gains nothing from a copy and is received directly.
      const int piece = static_cast<int>(want > (1u << 30) ? (1u << 30) : want);
      const int got = want >= ahead_.capacity() ? ReceiveWithin(bytes + *received, piece, receive_timeout_ms_)
                                                : ReceiveAhead(rest, bytes + *received, piece, receive_timeout_ms_);
      if (got == kReceiveTimedOut) {
        error = ZVFR_RECEIVE_TIMEOUT;
        break;
      }
      if (got < 0) {
        error = ZVFR_CANT_READ;
        break;
      }
      if (got == 0) {
        // The peer closed: the end of a body of unknown length, a broken one otherwise.
        if (content_length_ >= 0) error = ZVFR_CANT_READ;
        break;
      }
      if (ahead_.Available() == 0) {  // received into the caller's piece
        *received += static_cast<uint32_t>(got);
        received_ += static_cast<uint64_t>(got);
        continue;
      }
    }
    const size_t taken = ahead_.Take(bytes + *received, static_cast<size_t>(want));
    *received += static_cast<uint32_t>(taken);
    received_ += taken;
  }
  return error;
}
