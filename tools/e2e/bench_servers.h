// The end-to-end bench's servers as a test sees them: nginx standing in for every host of
// the portal (reached as the HTTP proxy), the fault server behind it, and their request
// logs (server_log.h). The CTest fixture e2e_servers starts them (tools/e2e/e2e_servers.py)
// and names their folder in the environment variable ZV_E2E_SERVERS.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "server_log.h"

namespace zve2e {

struct BenchServers {
  uint16_t proxy_port = 0;
  uint16_t fault_port = 0;
  std::string access_log;  // paths as this program opens them
  std::string fault_log;
  std::string site;

  bool running() const { return proxy_port != 0; }
};

// Read once from the servers file; running() is false when the servers are not up.
const BenchServers& Servers();

// "http://127.0.0.1:<port>": the value of http_proxy that reaches the portal's hosts.
std::string ProxyUrl();
// The same form with a loopback port where nothing listens: every host is unreachable.
std::string UnreachableProxyUrl();

// A file of the site as this program opens it ("patch\\e2e\\current\\ZVUpdate.htm").
std::string SitePath(const std::string& relative);

using RequestList = std::vector<LoggedRequest>;

// A place in one of the two logs: the requests logged after it.
class CLogMark {
 public:
  // Marks the current end of nginx's access log (every answered request, every host) or
  // of the fault server's log (every request it received, when it arrived).
  static CLogMark AccessLog();
  static CLogMark FaultLog();

  RequestList Since() const;
  // Waits until done(requests since the mark) holds, or timeout_ms passed; returns the
  // requests at that moment either way. nginx logs a request once it is answered.
  RequestList WaitFor(const std::function<bool(const RequestList&)>& done, DWORD timeout_ms = 10000) const;

 private:
  CLogMark(std::string path, uint64_t offset) : path_(std::move(path)), offset_(offset) {}
  std::string path_;
  uint64_t offset_;
};

// The requests for host (without port, any letter case), in order.
RequestList RequestsTo(const RequestList& requests, const std::string& host);
// Whether a request for host and path (without the query) is among them.
bool HasRequest(const RequestList& requests, const std::string& host, const std::string& path);

}  // namespace zve2e
