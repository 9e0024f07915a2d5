// The bench's servers from a test's side.
#include "bench_servers.h"

#include <winsock2.h>

#include <cstdlib>
#include <sstream>

#include "e2e_support.h"

namespace zve2e {

namespace {

// A folder of the Unix host as this program sees it: Wine maps the root to drive Z:.
// Backslashes throughout, so that the extended-length form works too.
std::string HostPath(const std::string& path) {
  // Only an absolute host path changes: "/tmp/bench/site" becomes "Z:\tmp\bench\site". A relative
  // or already Windows path comes back as given.
  if (path.empty() || path[0] != '/') return path;
  std::string windows = "Z:" + path;
  for (char& c : windows) {
    if (c == '/') c = '\\';
  }
  return windows;
}

BenchServers LoadServers() {
  BenchServers servers;
  // If ZV_E2E_SERVERS is unset, empty or longer than this buffer, the default servers come back
  // with port 0, so running() is false.
  char folder[MAX_PATH * 2] = {};
  const DWORD length = GetEnvironmentVariableA("ZV_E2E_SERVERS", folder, sizeof(folder));
  if (length == 0 || length >= sizeof(folder)) return servers;
  std::istringstream lines(ReadFileBytes(HostPath(std::string(folder) + "/servers.txt")));
  std::string key, value;
  // The file is read as whitespace-separated key and value pairs. An unknown key is skipped, and a
  // key given twice keeps its last value.
  while (lines >> key >> value) {
    // atoi yields 0 for a non-number, and the cast keeps only the low 16 bits, so 70000 becomes
    // 4464.
    if (key == "proxy") servers.proxy_port = static_cast<uint16_t>(std::atoi(value.c_str()));
    if (key == "fault") servers.fault_port = static_cast<uint16_t>(std::atoi(value.c_str()));
    if (key == "access_log") servers.access_log = HostPath(value);
    if (key == "fault_log") servers.fault_log = HostPath(value);
    if (key == "site") servers.site = HostPath(value);
  }
  return servers;
}

// Returns 0 when the file cannot be queried, so a mark taken before a log exists reads that log
// from its start. For example, high part 1 and low part 16 give 4294967312.
uint64_t FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(Widen(path).c_str(), GetFileExInfoStandard, &data)) return 0;
  return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::string ReadFrom(const std::string& path, uint64_t offset) {
  // Shared read, write and delete access let the server keep appending while this reads. An offset
  // at or past the end gives an empty text.
  CScopedFileHandle file(CreateFileW(Widen(path).c_str(), GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     0, nullptr));
  if (!file.IsValid()) return std::string();
  LARGE_INTEGER position;
  position.QuadPart = static_cast<LONGLONG>(offset);
  if (!SetFilePointerEx(file.Get(), position, nullptr, FILE_BEGIN)) return std::string();
  std::string content;
  char buffer[8192];
  DWORD read = 0;
  while (ReadFile(file.Get(), buffer, sizeof(buffer), &read, nullptr) && read > 0) content.append(buffer, read);
  return content;
}

// lstrcmpiA ignores letter case, so "Example.COM" and "example.com" match.
bool SameHost(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) == 0; }

}  // namespace

const BenchServers& Servers() {
  // Initialised once, on the first call (thread-safe since C++11), so the environment and the
  // servers file are read a single time per process.
  static const BenchServers servers = LoadServers();
  return servers;
}

// When the servers are not running, this yields port 0.
std::string ProxyUrl() { return "http://127.0.0.1:" + std::to_string(Servers().proxy_port); }

std::string UnreachableProxyUrl() {
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  uint16_t port = 9;  // discard: nothing listens there on a test machine
  // Binding to port 0 lets the system pick a free loopback port, and getsockname reads it back.
  // Closing the socket then leaves nothing listening there. If any step fails, port 9 stands.
  const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s != INVALID_SOCKET) {
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof(address);
    if (bind(s, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
      port = ntohs(address.sin_port);
    }
    closesocket(s);
  }
  return "http://127.0.0.1:" + std::to_string(port);
}

// relative should use backslashes, like the host path it is joined to.
std::string SitePath(const std::string& relative) { return Servers().site + "\\" + relative; }

CLogMark CLogMark::AccessLog() { return CLogMark(Servers().access_log, FileSize(Servers().access_log)); }

CLogMark CLogMark::FaultLog() { return CLogMark(Servers().fault_log, FileSize(Servers().fault_log)); }

// Reads again from the same offset on each call, so it returns every request after the mark, not
// only those since the previous call.
RequestList CLogMark::Since() const { return ParseLog(ReadFrom(path_, offset_)); }

RequestList CLogMark::WaitFor(const std::function<bool(const RequestList&)>& done, DWORD timeout_ms) const {
  const DWORD start = GetTickCount();
  for (;;) {
    RequestList requests = Since();
    // done is tested before the deadline, so requests that arrive by the last poll still count.
    // The unsigned tick difference stays correct across GetTickCount's wrap.
    if (done(requests) || GetTickCount() - start >= timeout_ms) return requests;
    Sleep(50);
  }
}

RequestList RequestsTo(const RequestList& requests, const std::string& host) {
  // Keeps the log order of the requests it selects.
  RequestList matching;
  for (const LoggedRequest& request : requests) {
    if (SameHost(request.host, host)) matching.push_back(request);
  }
  return matching;
}

bool HasRequest(const RequestList& requests, const std::string& host, const std::string& path) {
  for (const LoggedRequest& request : requests) {
    if (SameHost(request.host, host) && request.Path() == path) return true;
  }
  return false;
}

}  // namespace zve2e
