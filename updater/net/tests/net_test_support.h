// Helpers of the tests that talk to the test servers (tools/httpfault/test_servers.py),
// which a CTest fixture starts before them: where the servers listen, the fault server's
// request log, and the test pattern every server serves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "http_fetcher.h"

namespace zvnettest {

struct TestServers {
  uint16_t fault_port = 0;
  uint16_t nginx_port = 0;
  std::string www;  // the folder nginx serves, as this program can open it
};

// Read from the servers file in the folder named by ZV_NET_TEST_SERVERS; a test that calls
// it fails when the servers are not running.
const TestServers& Servers();

// "http://127.0.0.1:<port>" + path_and_query.
std::string FaultUrl(const std::string& path_and_query);
std::string NginxUrl(const std::string& path);

// A path prefix no other test uses: "/t/<suite>/<test>/".
std::string UniquePrefix();

// Byte i of the test pattern (tools/httpfault/pattern.py).
uint8_t PatternByte(uint64_t offset);
// The index of the first byte of data that differs from the pattern at offset, or size.
size_t FirstPatternMismatch(const void* data, size_t size, uint64_t offset);

// What a fetcher's body read gave: the last read's result, the bytes that arrived, and, when
// something was wrong with them, what.
struct BodyRead {
  ZVFetchResult last = ZVFR_SUCCESS;
  int64_t total = 0;
  std::string fault;  // empty when every byte was the pattern's and within the limit
};
// Reads an opened fetcher's body in 8 KiB pieces until a short piece or a failed read,
// checking each byte against the pattern from offset; stops at the first wrong byte, or once
// more than limit bytes arrived (a negative limit: none).
BodyRead ReadPatternBody(IZVGetHTTP& fetcher, int64_t offset, int64_t limit = -1);
// The same in pieces of the given sizes, taken in turn (a piece shorter than its size ends
// the body).
BodyRead ReadPatternBodyInPieces(IZVGetHTTP& fetcher, int64_t offset, int64_t limit,
                                 const std::vector<uint32_t>& sizes);

struct LoggedRequest {
  std::string head;  // request line and headers as the server received them
  int64_t sent = -1; // body bytes the server sent (-1 while still sending)
};
// The requests the fault server received on paths beginning with prefix (any letter case).
std::vector<LoggedRequest> FaultLog(const std::string& prefix);
// The same, once request number index has been answered in full (its sent count known), or
// after 10 seconds.
std::vector<LoggedRequest> FaultLogAnswered(const std::string& prefix, size_t index);

// A file in the temporary folder that no other test uses (removed first when it exists).
std::string TempPath(const std::string& name);

}  // namespace zvnettest

namespace zvnettest {
// A loopback port that nothing listens on (free when asked).
uint16_t UnusedLoopbackPort();

// A loopback port whose connects hang: a listener that never accepts, its queue filled by
// connections of its own, so the system drops further connection requests unanswered.
class CUnansweredPort {
 public:
  CUnansweredPort();
  ~CUnansweredPort();
  CUnansweredPort(const CUnansweredPort&) = delete;
  CUnansweredPort& operator=(const CUnansweredPort&) = delete;
  uint16_t port() const { return port_; }

 private:
  std::vector<uintptr_t> sockets_;
  uint16_t port_ = 0;
};
}  // namespace zvnettest
