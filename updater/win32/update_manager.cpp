/*
 * Fetches the update-information script over WinINet and parses it into a CSentenceParse.
 * FetchScript makes the attempts, first at the given address and then at alternative patch
 * servers, and keeps every attempt but the last silent. FetchScriptOnce opens a session, a
 * connection and a request, and reads the body in pieces under a size cap. It then feeds the body
 * line by line to the parser and checks the record. When the manager's own parser is the target,
 * the raw body is kept as script_bytes_; the single instance lives in static storage that is never
 * destroyed.
 */
#include "update_manager.h"

#include <windows.h>
#include <wininet.h>

#include <cstdio>
#include <new>

#include "fetch_wininet.h"
#include "http_url.h"
#include "inet_handle.h"
#include "messages.h"
#include "script_fetch.h"
#include "trace.h"
#include "update_values.h"
#include "updater_resources.h"

namespace {

// Every attempt goes to the server, no response is written to the cache, and a redirect response
// is not followed.
const DWORD kScriptRequestFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_EXISTING_CONNECT |
                                  INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_AUTO_REDIRECT;
const DWORD_PTR kContext = 1;
// Pieces of the body as they are read.
const DWORD kReadPieceSize = 1023;

// The network failure message with the step that failed: "<string 7> (0x03)".
void ShowNetworkFailure(const char* step, bool silent) {
  if (silent) return;
  // The bracketed step code tells the failing stage apart: 0x01 a bad URL, 0x02 no session or
  // request, 0x03 not sent, 0x04 or 0x04a a header not read, 0x05 a body over its cap.
  const std::string text = LoadResourceText(IDS_SCRIPT_NETWORK_FAILURE) + " (" + step + ")";
  ShowError(nullptr, text, LoadResourceText(IDS_CAPTION_ERROR), MB_ICONSTOP);
}

// Reading failed inside the internet layer: the long advice (string 57381, "... (0x06)").
void ShowInternetFailure(DWORD error, bool silent) {
  // Traced even on a silent attempt, so each failed retry leaves its error code in the trace.
  ZVTrace("script read failed inside the internet layer (%lu)", error);
  if (silent) return;
  ShowError(nullptr, LoadResourceText(IDS_SCRIPT_INTERNET_FAILURE), LoadResourceText(IDS_CAPTION_ERROR),
            MB_ICONSTOP);
}

}  // namespace

CZVUpdateManager& CZVUpdateManager::Instance() {
  alignas(CZVUpdateManager) static unsigned char storage[sizeof(CZVUpdateManager)];
  // Placement new into static storage registers no destructor for process exit, and the
  // function-local static is built only once even when callers race.
  static CZVUpdateManager* const manager = new (storage) CZVUpdateManager();
  return *manager;
}

bool CZVUpdateManager::ReadScript() {
  const std::string& url = GetUpdateValues().script_url;
  // With no script URL nothing is fetched, and script_bytes_ keeps what it held.
  if (url.empty()) return true;
  return FetchScript("ZarvoAvatar", url, &parser_, nullptr, 0) == 1;
}

int CZVUpdateManager::FetchScript(const std::string& name, const std::string& url, CSentenceParse* parser,
                                  ScriptFileLists* lists, int32_t current_version) {
  const int attempts = ScriptFetchAttempts(name, url);
  std::string attempt_url = url;
  for (int i = 0; i < attempts; ++i) {
    const bool last = i + 1 == attempts;
    if (FetchScriptOnce(name, attempt_url, parser, lists, current_version, !last) == 1) return 1;
    // Each alternative is derived from the original url and the failed attempt's index. With three
    // attempts, url and alternative 0 are tried silently and alternative 1 shows its failure; a
    // count of zero returns 0 with no message.
    if (!last) attempt_url = AlternativeScriptUrl(url, GetUpdateValues().alternative_patch_servers, i);
  }
  return 0;
}

int CZVUpdateManager::FetchScriptOnce(const std::string& name, const std::string& url, CSentenceParse* parser,
                                      ScriptFileLists* lists, int32_t current_version, bool silent) {
  ZVInternetHandle session(InternetOpenA("My Session", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  ZVHttpUrl parts;
  if (SplitHttpUrl(url.c_str(), &parts) != ZVFR_SUCCESS) {
    ShowNetworkFailure("0x01", silent);
    return 0;
  }
  if (!session) {
    ShowNetworkFailure("0x02", silent);
    return 0;
  }
  ZVInternetHandle connection(InternetConnectA(session.Get(), parts.server.c_str(), parts.port, nullptr, nullptr,
                                               INTERNET_SERVICE_HTTP, 0, kContext));
  ZVInternetHandle request;
  if (connection) {
    request = ZVInternetHandle(HttpOpenRequestA(connection.Get(), "GET", parts.object.c_str(), nullptr, nullptr,
                                                nullptr, kScriptRequestFlags, kContext));
  }
  if (request) ZVSetReceiveTimeout(request.Get());
  if (!request) {
    ZVTrace("script request cannot be opened (%lu): %s", GetLastError(), url.c_str());
    ShowNetworkFailure("0x02", silent);
    return 0;
  }
  if (!HttpSendRequestA(request.Get(), nullptr, 0, nullptr, 0)) {
    ZVTrace("script request not sent (%lu): %s", GetLastError(), url.c_str());
    ShowNetworkFailure("0x03", silent);
    return 0;
  }
  DWORD status = 0;
  DWORD size = sizeof(status);
  if (!HttpQueryInfoA(request.Get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr)) {
    ShowNetworkFailure("0x04", silent);
    return 0;
  }
  // The announced length is only a hint: the body grows as it arrives, up to its cap.
  char length[100];
  size = sizeof(length);
  // A response without a Content-Length header fails here as 0x04a.
  if (!HttpQueryInfoA(request.Get(), HTTP_QUERY_CONTENT_LENGTH, length, &size, nullptr)) {
    ShowNetworkFailure("0x04a", silent);
    return 0;
  }
  ZVTrace("script %s: status %lu, length %s", url.c_str(), status, length);

  CZVScriptBody body;
  char piece[kReadPieceSize];
  for (;;) {
    DWORD received = 0;
    if (!InternetReadFile(request.Get(), piece, sizeof(piece), &received)) {
      ShowInternetFailure(GetLastError(), silent);
      return 0;
    }
    if (received == 0) break;
    if (!body.Append(piece, received)) {
      ZVTrace("script body passes %u bytes: %s", static_cast<unsigned>(CZVScriptBody::kMaxSize), url.c_str());
      ShowNetworkFailure("0x05", silent);
      return 0;
    }
  }
  request.Reset();
  connection.Reset();

  // Each attempt is a script of its own: line numbers and the header start afresh.
  parser->BeginScript();
  std::string error_text;
  if (!FeedScriptLines(body.text(), parser, current_version, lists, &error_text)) {
    if (!silent) ShowError(nullptr, error_text, LoadResourceText(IDS_CAPTION_SCRIPT_LINE), MB_ICONSTOP);
    return 0;
  }
  // A nonzero result is the string id of the message for the check the record failed.
  const int missing = ValidateScript(*parser, name);
  if (missing != 0) {
    if (!silent) ShowError(nullptr, LoadResourceText(missing), LoadResourceText(IDS_CAPTION_ERROR), MB_ICONSTOP);
    return 0;
  }
  // Only a fetch into the manager's own parser replaces the kept bytes, so scripts fetched into
  // other parsers leave them alone.
  if (parser == &parser_) script_bytes_ = body.text();
  return 1;
}
