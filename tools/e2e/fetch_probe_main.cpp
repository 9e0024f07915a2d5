// zv_e2e_fetch: one WinInet GET as the update wizard makes it, for checking the bench (and
// WinInet under Wine) from a test: the proxy settings come from the environment the test
// hands it, cookies are set in its own cookie store first, and it reports what arrived.
//
//   zv_e2e_fetch [--cookie URL TEXT]... [--receive-timeout MS] URL
//
// Output, as records (record_file.h) on standard output:
//   cookie <URL> <result>          per --cookie: whether InternetSetCookieA succeeded
//   receive_timeout <ms>           the session's receive time-out before any change
//   status <code>                  the answer's status (0 when no answer)
//   error <stage> <code>           a failed stage (open, connect, request, send, read)
//   body <bytes>                   what the reads returned, in order
//   elapsed <ms>                   from sending the request to the last read
// Exit status 0 when the body was read to its end, 1 on a failure, 2 on bad usage.
#include <windows.h>
#include <wininet.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "inet_handle.h"
#include "record_file.h"

namespace {

void Print(const std::string& text) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

int Fail(const char* stage) {
  Print(zve2e::FormatRecord("error", {stage, std::to_string(GetLastError())}));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::pair<std::string, std::string>> cookies;
  DWORD receive_timeout = 0;
  std::string url;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--cookie" && i + 2 < argc) {
      cookies.emplace_back(argv[i + 1], argv[i + 2]);
      i += 2;
    } else if (argument == "--receive-timeout" && i + 1 < argc) {
      receive_timeout = std::strtoul(argv[++i], nullptr, 10);
    } else if (url.empty() && argument.compare(0, 2, "--") != 0) {
      url = argument;
    } else {
      Print("usage: zv_e2e_fetch [--cookie URL TEXT]... [--receive-timeout MS] URL\n");
      return 2;
    }
  }
  if (url.empty()) return 2;

  for (const auto& cookie : cookies) {
    const BOOL set = InternetSetCookieA(cookie.first.c_str(), nullptr, cookie.second.c_str());
    Print(zve2e::FormatRecord("cookie", {cookie.first, set ? "1" : "0"}));
  }

  ZVInternetHandle root(InternetOpenA("My Session", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  if (!root) return Fail("open");
  DWORD value = 0;
  DWORD size = sizeof(value);
  InternetQueryOptionA(root.Get(), INTERNET_OPTION_RECEIVE_TIMEOUT, &value, &size);
  Print(zve2e::FormatRecord("receive_timeout", {std::to_string(value)}));

  char host[256] = {};
  char path[2048] = {};
  URL_COMPONENTSA parts = {};
  parts.dwStructSize = sizeof(parts);
  parts.lpszHostName = host;
  parts.dwHostNameLength = sizeof(host);
  parts.lpszUrlPath = path;
  parts.dwUrlPathLength = sizeof(path);
  char extra[2048] = {};
  parts.lpszExtraInfo = extra;
  parts.dwExtraInfoLength = sizeof(extra);
  if (!InternetCrackUrlA(url.c_str(), 0, 0, &parts)) return Fail("url");

  ZVInternetHandle connection(
      InternetConnectA(root.Get(), host, parts.nPort, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 1));
  if (!connection) return Fail("connect");
  const std::string object = std::string(path) + extra;
  ZVInternetHandle request(HttpOpenRequestA(connection.Get(), "GET", object.c_str(), nullptr, nullptr, nullptr,
                                            INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                                                INTERNET_FLAG_NO_AUTO_REDIRECT,
                                            1));
  if (!request) return Fail("request");
  // Set on the request: under Wine the session's value does not reach the requests it makes.
  if (receive_timeout != 0) {
    InternetSetOptionA(request.Get(), INTERNET_OPTION_RECEIVE_TIMEOUT, &receive_timeout, sizeof(receive_timeout));
  }

  const DWORD start = GetTickCount();
  if (!HttpSendRequestA(request.Get(), nullptr, 0, nullptr, 0)) return Fail("send");
  DWORD status = 0;
  size = sizeof(status);
  HttpQueryInfoA(request.Get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr);
  Print(zve2e::FormatRecord("status", {std::to_string(status)}));

  std::string body;
  int result = 0;
  char buffer[4096];
  for (;;) {
    DWORD got = 0;
    const BOOL read = InternetReadFile(request.Get(), buffer, sizeof(buffer), &got);
    const DWORD error = GetLastError();
    if (read) {
      if (got == 0) break;
      body.append(buffer, got);
      continue;
    }
    // Wine hands out what arrived before a failed read in the count as well.
    if (got <= sizeof(buffer)) body.append(buffer, got);
    Print(zve2e::FormatRecord("error", {"read", std::to_string(error)}));
    result = 1;
    break;
  }
  Print(zve2e::FormatRecord("body", {body}));
  Print(zve2e::FormatRecord("elapsed", {std::to_string(GetTickCount() - start)}));
  return result;
}
