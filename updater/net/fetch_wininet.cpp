#include "fetch_wininet.h"

#include <cinttypes>
#include <cstdio>
#include <string>

#include "http_response_header.h"
#include "http_url.h"

namespace {

const char kBuiltInAppTitle[] = "게임 업데이트 마법사";

const DWORD kRequestFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_EXISTING_CONNECT |
                            INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE;
const DWORD_PTR kContext = 1;

std::string AppTitle() {
  char title[256];
  const int length = LoadStringA(GetModuleHandleA(nullptr), kZVAppTitleStringId, title, sizeof(title));
  if (length > 0) return std::string(title, static_cast<size_t>(length));
  return kBuiltInAppTitle;
}

}  // namespace

void ZVSetReceiveTimeout(HINTERNET connection_or_request, DWORD timeout_ms) {
  InternetSetOptionA(connection_or_request, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout_ms, sizeof(timeout_ms));
}

CZVGetHTTP::CZVGetHTTP() {
  const std::string agent = AppTitle();
  root_ = ZVInternetHandle(InternetOpenA(agent.c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  if (root_) {
    DWORD timeout = kConnectTimeoutMs;
    InternetSetOptionA(root_.Get(), INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, sizeof(timeout));
  }
}

CZVGetHTTP::~CZVGetHTTP() {
  Close();
  root_.Reset();
}

void CZVGetHTTP::Close() {
  request_.Reset();
  connection_.Reset();
  range_start_ = 0;
  sent_ = false;
  extent_ = ZVBodyExtent();
  body_received_ = 0;
  ahead_.Clear();
  read_size_ = kFirstReadSize;
}

ZVBodyExtent CZVGetHTTP::GetBodyExtent() const { return sent_ ? extent_ : ZVBodyExtent(); }

ZVFetchResult CZVGetHTTP::Open(const char* url, int64_t offset) {
  ZVFetchResult result = OpenRequest(url);
  if (result == ZVFR_SUCCESS) result = AddRangeHeader(offset);
  if (result == ZVFR_SUCCESS) result = SendRequest();
  return result;
}

ZVFetchResult CZVGetHTTP::OpenRequest(const char* url) {
  if (url == nullptr || *url == '\0') return ZVFR_INVALID_ARGUMENT;
  ZVHttpUrl parts;
  const ZVFetchResult split = SplitHttpUrl(url, &parts);
  if (split != ZVFR_SUCCESS) return split;
  Close();
  if (!root_) return ZVFR_CANT_CONNECT;
  connection_ = ZVInternetHandle(InternetConnectA(root_.Get(), parts.server.c_str(), parts.port, nullptr,
                                                  nullptr, INTERNET_SERVICE_HTTP, 0, kContext));
  if (!connection_) return ZVFR_CANT_CONNECT;
  request_ = ZVInternetHandle(HttpOpenRequestA(connection_.Get(), "GET", parts.object.c_str(), "HTTP/1.1",
                                               nullptr, nullptr, kRequestFlags, kContext));
  if (!request_) {
    Close();
    return ZVFR_CANT_CONNECT;
  }
  ZVSetReceiveTimeout(request_.Get(), receive_timeout_ms_);
  return ZVFR_SUCCESS;
}

ZVFetchResult CZVGetHTTP::AddRangeHeader(int64_t offset) {
  if (offset < 0) return ZVFR_INVALID_ARGUMENT;
  if (!request_) return ZVFR_NOT_OPEN;
  char header[64];
  std::snprintf(header, sizeof(header), "Range: bytes=%" PRId64 "-", offset);
  if (!HttpAddRequestHeadersA(request_.Get(), header, static_cast<DWORD>(-1), HTTP_ADDREQ_FLAG_ADD_IF_NEW)) {
    return ZVFR_CANT_ADD_RANGE;
  }
  range_start_ = offset;
  return ZVFR_SUCCESS;
}

ZVFetchResult CZVGetHTTP::ReadFraming(ZVHttpResponseHead* head) {
  DWORD size = 0;
  // The first call only measures; a header beyond the cap is not fetched at all.
  if (HttpQueryInfoA(request_.Get(), HTTP_QUERY_RAW_HEADERS_CRLF, nullptr, &size, nullptr) ||
      GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
    return ZVFR_BAD_STATUS_LINE;
  }
  if (size > kZVHeaderTotalSize + 1) return ZVFR_HEADER_TOO_LARGE;
  std::string text(size, '\0');
  if (!HttpQueryInfoA(request_.Get(), HTTP_QUERY_RAW_HEADERS_CRLF, &text[0], &size, nullptr)) {
    return ZVFR_BAD_STATUS_LINE;
  }
  text.resize(size < text.size() ? size : text.size());
  return ReadHttpHeaderFields(text, head);
}

ZVFetchResult CZVGetHTTP::SendRequest() {
  if (!request_) return ZVFR_NOT_OPEN;
  if (!HttpSendRequestA(request_.Get(), nullptr, 0, nullptr, 0)) return ZVFR_CANT_SEND;
  DWORD status = 0;
  DWORD size = sizeof(status);
  if (!HttpQueryInfoA(request_.Get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr)) {
    return ZVFR_BAD_STATUS_LINE;
  }
  if (status == 200 && range_start_ > 0) return ZVFR_RANGE_IGNORED;
  if (status != 206 && status != 200) return ZVFR_STATUS_NOT_SUCCESS;

  ZVHttpResponseHead head;
  ZVFetchResult framing = ReadFraming(&head);
  // The library takes chunks apart itself, and the length of a chunked body is its own.
  const bool chunked = framing == ZVFR_TRANSFER_CODING && IsChunkedTransferCoding(head.transfer_coding);
  if (chunked) {
    framing = ZVFR_SUCCESS;
    head.content_length = -1;
  }
  if (framing != ZVFR_SUCCESS) return framing;
  ZVBodyExtent extent;
  extent.length = head.content_length;
  if (status == 206) {
    // Anything else (another start, several ranges in one multipart body) would be written
    // at the wrong place of the file.
    if (!head.content_range_valid || head.content_range.first != range_start_) return ZVFR_BAD_CONTENT_RANGE;
    const int64_t span = head.content_range.last - head.content_range.first + 1;
    if (!chunked && extent.length >= 0 && extent.length != span) return ZVFR_BAD_CONTENT_RANGE;
    extent.length = span;
    extent.total = head.content_range.total;
  }
  if (body_limit_ >= 0 && extent.length > body_limit_) return ZVFR_BODY_TOO_LONG;
  extent_ = extent;
  body_received_ = 0;
  ahead_.Clear();
  sent_ = true;
  return ZVFR_SUCCESS;
}

ZVFetchResult CZVGetHTTP::QueryContentLength(int64_t* length) {
  if (!request_) return ZVFR_NOT_OPEN;
  if (length == nullptr) return ZVFR_INVALID_ARGUMENT;
  ZVHttpResponseHead head;
  if (ReadFraming(&head) == ZVFR_BAD_CONTENT_LENGTH || head.content_length < 0) return ZVFR_NO_CONTENT_LENGTH;
  *length = head.content_length;
  return ZVFR_SUCCESS;
}

ZVFetchResult CZVGetHTTP::CheckEndAtLimit() {
  char extra = 0;
  DWORD got = 0;
  if (!InternetReadFile(request_.Get(), &extra, 1, &got)) return ZVFR_CANT_READ;
  return got == 0 ? ZVFR_SUCCESS : ZVFR_BODY_TOO_LONG;
}

bool CZVGetHTTP::ReadAhead(int64_t limit, char* piece, uint32_t piece_size, DWORD* got) {
  *got = 0;
  // A piece at least as large as the read takes it directly, without a copy; so does any
  // piece when the block cannot be had.
  char* target = piece_size >= read_size_ ? piece : ahead_.RefillSpace();
  if (target == nullptr) target = piece;
  uint64_t size = read_size_;
  if (target == piece && piece_size < size) size = piece_size;
  if (limit >= 0 && static_cast<uint64_t>(limit) < size) size = static_cast<uint64_t>(limit);
  const DWORD start = GetTickCount();
  const bool ok = InternetReadFile(request_.Get(), target, static_cast<DWORD>(size), got) != FALSE;
  const DWORD took = GetTickCount() - start;
  if (target != piece) ahead_.Filled(ok ? *got : 0);
  // A synchronous read waits until it has all it asked for, and a failure (the time-out of a
  // server that stalls) loses what it had. So the size follows the server's pace: it grows
  // while blocks arrive at once and shrinks when one takes long, which keeps each wait, the
  // bytes a stall can cost and the delay before a caller sees its piece (or a stop request)
  // small on a slow line, and the blocks large on a fast one.
  if (ok && *got == size && took < kFastReadMs && read_size_ < ahead_.capacity()) {
    read_size_ *= 2;
  } else if (took > kSlowReadMs && read_size_ > kFirstReadSize) {
    read_size_ /= 2;
  }
  return ok;
}

ZVFetchResult CZVGetHTTP::Read(void* buffer, uint32_t size, uint32_t* received) {
  if (!request_) return ZVFR_NOT_OPEN;
  if (buffer == nullptr || received == nullptr) return ZVFR_INVALID_ARGUMENT;
  char* bytes = static_cast<char*>(buffer);
  *received = 0;
  const int64_t length = sent_ ? extent_.length : -1;
  // The library may hand out what has arrived so far; keep reading so that a short piece
  // only ever means the end of the body.
  while (*received < size) {
    uint32_t want = size - *received;
    int64_t rest = -1;  // body bytes still to come after those handed out; -1 unknown
    if (length >= 0) {
      if (body_received_ >= length) break;
      rest = length - body_received_;
    } else if (body_limit_ >= 0) {
      // Nothing past the limit is ever read ahead, so the block is empty here.
      if (body_received_ >= body_limit_) return CheckEndAtLimit();
      rest = body_limit_ - body_received_;
    }
    if (rest >= 0 && want > rest) want = static_cast<uint32_t>(rest);
    if (ahead_.Available() == 0) {
      DWORD got = 0;
      if (!ReadAhead(rest, bytes + *received, want, &got)) return ZVFR_CANT_READ;
      if (got == 0) {
        // The connection ended: a body announced longer is broken.
        if (length >= 0 && body_received_ < length) return ZVFR_CANT_READ;
        break;
      }
      if (ahead_.Available() == 0) {  // read into the caller's piece
        *received += got;
        body_received_ += got;
        continue;
      }
    }
    const size_t taken = ahead_.Take(bytes + *received, want);
    *received += static_cast<uint32_t>(taken);
    body_received_ += static_cast<int64_t>(taken);
  }
  return ZVFR_SUCCESS;
}

int64_t GetUrlFileSize(const char* url) {
  if (url == nullptr) return -1;
  CZVGetHTTP fetcher;
  if (fetcher.Open(url, 0) != ZVFR_SUCCESS) return -1;
  const ZVBodyExtent extent = fetcher.GetBodyExtent();
  return extent.total >= 0 ? extent.total : extent.length;
}
