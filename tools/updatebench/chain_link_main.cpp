// zv_chain_link and zv_chain_fetch: the links of the bare chain that scripts/bench-update.sh
// sets beside the game start (page, update wizard, run wizard): as many process starts and
// one HTTP request, with nothing else in between. Only zv_chain_fetch (built with
// ZV_CHAIN_FETCHES) links WinInet, so the other links load no more than a program must.
//
//   zv_chain_link 3 URL MARKER    starts zv_chain_fetch 2 URL MARKER and ends
//   zv_chain_fetch 2 URL MARKER   fetches URL through WinInet as the update wizard fetches its
//                                 script (proxy from the environment, body read to its end),
//                                 then starts zv_chain_link 1 URL MARKER and ends
//   zv_chain_link 1 URL MARKER    writes "ok" into MARKER ("failed" after a failed request)
#include <windows.h>

#include <cstdlib>
#include <string>

#include "scoped_handle.h"

#ifdef ZV_CHAIN_FETCHES
#include <wininet.h>

#include "inet_handle.h"
#endif

namespace {

#ifdef ZV_CHAIN_FETCHES
bool Fetch(const char* url) {
  ZVInternetHandle session(InternetOpenA("zv_chain_fetch", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  if (!session) return false;
  ZVInternetHandle request(InternetOpenUrlA(session.Get(), url, nullptr, 0,
                                            INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0));
  if (!request) return false;
  char piece[65536];
  for (;;) {
    DWORD got = 0;
    if (!InternetReadFile(request.Get(), piece, sizeof(piece), &got)) return false;
    if (got == 0) return true;
  }
}
#endif

// The folder of this program, with a trailing backslash.
std::string OwnFolder() {
  char path[MAX_PATH * 2] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof(path));
  if (length == 0 || length >= sizeof(path)) return std::string();
  std::string folder(path, length);
  return folder.substr(0, folder.find_last_of('\\') + 1);
}

bool StartNext(const char* program, int count, const char* url, const char* marker) {
  std::string command = "\"" + OwnFolder() + program + "\" " + std::to_string(count) + " \"" + url + "\" \"" +
                        marker + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return false;
  }
  CScopedKernelHandle thread(process.hThread);
  CScopedKernelHandle child(process.hProcess);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const int count = std::atoi(argv[1]);
#ifdef ZV_CHAIN_FETCHES
  // A failed request travels to the last link in its environment.
  if (!Fetch(argv[2])) SetEnvironmentVariableA("ZV_CHAIN_FAILED", "1");
  return StartNext("zv_chain_link.exe", count - 1, argv[2], argv[3]) ? 0 : 1;
#else
  if (count > 1) return StartNext("zv_chain_fetch.exe", count - 1, argv[2], argv[3]) ? 0 : 1;
  CScopedFileHandle marker(CreateFileA(argv[3], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  const std::string text = std::getenv("ZV_CHAIN_FAILED") != nullptr ? "failed" : "ok";
  DWORD written = 0;
  return marker.IsValid() && WriteFile(marker.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr)
             ? 0
             : 1;
#endif
}
