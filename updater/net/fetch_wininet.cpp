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
}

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
  ZVSetReceiveTimeout(request_.Get());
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

ZVFetchResult CZVGetHTTP::SendRequest() {
  if (!request_) return ZVFR_NOT_OPEN;
  if (!HttpSendRequestA(request_.Get(), nullptr, 0, nullptr, 0)) return ZVFR_CANT_SEND;
  DWORD status = 0;
  DWORD size = sizeof(status);
  if (!HttpQueryInfoA(request_.Get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr)) {
    return ZVFR_BAD_STATUS_LINE;
  }
  if (status == 206 || (status == 200 && range_start_ == 0)) return ZVFR_SUCCESS;
  return ZVFR_STATUS_NOT_SUCCESS;
}

ZVFetchResult CZVGetHTTP::QueryContentLength(int64_t* length) {
  if (!request_) return ZVFR_NOT_OPEN;
  if (length == nullptr) return ZVFR_INVALID_ARGUMENT;
  char text[32] = {};
  DWORD size = sizeof(text);
  if (!HttpQueryInfoA(request_.Get(), HTTP_QUERY_CONTENT_LENGTH, text, &size, nullptr)) {
    return ZVFR_NO_CONTENT_LENGTH;
  }
  text[sizeof(text) - 1] = '\0';
  if (!ParseContentLength(text, length)) return ZVFR_NO_CONTENT_LENGTH;
  return ZVFR_SUCCESS;
}

ZVFetchResult CZVGetHTTP::Read(void* buffer, uint32_t size, uint32_t* received) {
  if (!request_) return ZVFR_NOT_OPEN;
  if (buffer == nullptr || received == nullptr) return ZVFR_INVALID_ARGUMENT;
  char* bytes = static_cast<char*>(buffer);
  *received = 0;
  // The library may hand out what has arrived so far; keep reading so that a short piece
  // only ever means the end of the body.
  while (*received < size) {
    DWORD got = 0;
    if (!InternetReadFile(request_.Get(), bytes + *received, size - *received, &got)) return ZVFR_CANT_READ;
    if (got == 0) break;
    *received += got;
  }
  return ZVFR_SUCCESS;
}

int64_t GetUrlFileSize(const char* url) {
  if (url == nullptr) return -1;
  CZVGetHTTP fetcher;
  int64_t length = -1;
  if (fetcher.Open(url, 0) != ZVFR_SUCCESS) return -1;
  if (fetcher.QueryContentLength(&length) != ZVFR_SUCCESS) return -1;
  return length;
}
