// zv_chain_link: one link of the bare chain that scripts/bench-update.sh sets beside the
// game start (page, update wizard, run wizard): as many process starts and one HTTP request,
// with nothing else in between.
//
//   zv_chain_link COUNT URL MARKER
//
// With COUNT above 1 it starts itself with COUNT - 1 and ends; the link started with 2 first
// fetches URL through WinInet as the update wizard fetches its script (proxy from the
// environment, body read to its end). The last link (COUNT 1) writes "ok" (or "failed" when
// the request failed) into MARKER.
#include <windows.h>
#include <wininet.h>

#include <cstdlib>
#include <string>

#include "inet_handle.h"
#include "scoped_handle.h"

namespace {

bool Fetch(const char* url) {
  ZVInternetHandle session(InternetOpenA("zv_chain_link", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const int count = std::atoi(argv[1]);
  if (count <= 1) {
    CScopedFileHandle marker(CreateFileA(argv[3], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    const std::string text = std::getenv("ZV_CHAIN_FAILED") != nullptr ? "failed" : "ok";
    DWORD written = 0;
    return marker.IsValid() && WriteFile(marker.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr)
               ? 0
               : 1;
  }
  const bool fetched = count != 2 || Fetch(argv[2]);
  char self[MAX_PATH * 2] = {};
  const DWORD length = GetModuleFileNameA(nullptr, self, sizeof(self));
  if (length == 0 || length >= sizeof(self)) return 1;
  // A failed request travels to the last link in its environment.
  if (!fetched) SetEnvironmentVariableA("ZV_CHAIN_FAILED", "1");
  std::string command = "\"" + std::string(self) + "\" " + std::to_string(count - 1) + " \"" + argv[2] + "\" \"" +
                        argv[3] + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) return 1;
  CScopedKernelHandle thread(process.hThread);
  CScopedKernelHandle child(process.hProcess);
  return 0;
}
