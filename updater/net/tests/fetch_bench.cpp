// Benchmark (not a test): downloads one URL into memory along each path and prints its
// throughput: bare receive loops of three buffer sizes, bare InternetReadFile loops, both
// fetchers in their callers' piece sizes, and the download manager into a file (after its
// size probe, which is timed once on its own). The paths take turns round by round, so a
// busy moment of the machine falls on all of them alike.
// Each path's best line ends in "[key]"; scripts/bench-net.sh reads those and runs the
// program under Wine and natively (sockets only) beside curl.
// Usage: net_fetch_bench <url> <expected size> [rounds [key,key,...]]  (keys: only those paths)
#ifdef _WIN32
#include <winsock2.h>
#include <windows.h>
#include <wininet.h>
#else
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fetch_socket.h"
#include "http_url.h"
#ifdef _WIN32
#include "fetch_wininet.h"
#include "http_download.h"
#include "inet_handle.h"
#include "url_size_cache.h"
#endif

namespace {

typedef std::chrono::steady_clock Clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

#ifdef _WIN32
typedef SOCKET BareSocket;
const BareSocket kBareInvalid = INVALID_SOCKET;
void CloseBare(BareSocket s) { closesocket(s); }
#else
typedef int BareSocket;
const BareSocket kBareInvalid = -1;
void CloseBare(BareSocket s) { close(s); }
#endif

// Owns the bare loop's socket.
class CBareSocket {
 public:
  explicit CBareSocket(BareSocket s) : socket_(s) {}
  ~CBareSocket() {
    if (socket_ != kBareInvalid) CloseBare(socket_);
  }
  CBareSocket(const CBareSocket&) = delete;
  CBareSocket& operator=(const CBareSocket&) = delete;
  BareSocket Get() const { return socket_; }

 private:
  BareSocket socket_;
};

// The plainest client there is: one blocking socket, one request, then recv into a buffer
// of buffer_size until the peer closes. Seconds, or a negative value on failure.
double BareReceive(const ZVHttpUrl& url, int64_t expected, size_t buffer_size) {
  const Clock::time_point start = Clock::now();
  sockaddr_in address;
  std::memset(&address, 0, sizeof(address));
  address.sin_family = AF_INET;
  address.sin_port = htons(url.port);
  address.sin_addr.s_addr = inet_addr(url.server.c_str());
  CBareSocket s(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  if (s.Get() == kBareInvalid) return -1;
  if (connect(s.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) return -1;
  const std::string request = "GET " + url.object + " HTTP/1.1\r\nHost: " + url.server +
                              "\r\nConnection: close\r\n\r\n";
  if (send(s.Get(), request.data(), static_cast<int>(request.size()), 0) != static_cast<int>(request.size())) {
    return -1;
  }
  std::vector<char> buffer(buffer_size);
  int64_t body = 0;
  int header_state = 0;  // how much of CR LF CR LF has been matched; 4 once the body runs
  for (;;) {
    const int got = static_cast<int>(recv(s.Get(), buffer.data(), static_cast<int>(buffer.size()), 0));
    if (got < 0) return -1;
    if (got == 0) break;
    int i = 0;
    for (; i < got && header_state < 4; ++i) {
      const char want = (header_state % 2 == 0) ? '\r' : '\n';
      header_state = buffer[i] == want ? header_state + 1 : (buffer[i] == '\r' ? 1 : 0);
    }
    body += got - i;
  }
  const double seconds = SecondsSince(start);
  return body == expected ? seconds : -1;
}

// Seconds for one whole body through a fetcher in pieces of piece_size, or a negative value.
double FetchAll(IZVGetHTTP& fetcher, const char* url, int64_t expected, uint32_t piece_size) {
  std::vector<char> piece(piece_size);
  const Clock::time_point start = Clock::now();
  if (fetcher.Open(url, 0) != ZVFR_SUCCESS) return -1;
  int64_t total = 0;
  for (;;) {
    uint32_t received = 0;
    if (fetcher.Read(piece.data(), piece_size, &received) != ZVFR_SUCCESS) return -1;
    total += received;
    if (received < piece_size) break;
  }
  const double seconds = SecondsSince(start);
  return total == expected ? seconds : -1;
}

#ifdef _WIN32
// The plainest WinInet client: open the URL, InternetReadFile into a buffer of buffer_size
// until it gives nothing more.
double BareInternetRead(const char* url, int64_t expected, DWORD buffer_size) {
  const Clock::time_point start = Clock::now();
  ZVInternetHandle root(InternetOpenA("net_fetch_bench", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  if (!root) return -1;
  ZVInternetHandle request(InternetOpenUrlA(root.Get(), url, nullptr, 0,
                                            INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0));
  if (!request) return -1;
  std::vector<char> buffer(buffer_size);
  int64_t body = 0;
  for (;;) {
    DWORD got = 0;
    if (!InternetReadFile(request.Get(), buffer.data(), buffer_size, &got)) return -1;
    if (got == 0) break;
    body += got;
  }
  const double seconds = SecondsSince(start);
  return body == expected ? seconds : -1;
}

// The download manager into a fresh file (its size probe comes from the cache).
double DownloadToFile(const char* url, int64_t expected) {
  char folder[MAX_PATH];
  char path[MAX_PATH];
  if (GetTempPathA(sizeof(folder), folder) == 0 || GetTempFileNameA(folder, "zvb", 0, path) == 0) return -1;
  const Clock::time_point start = Clock::now();
  CZVHttpDownload download(/*refuse_resume=*/true);
  if (!download.Init(url, path, nullptr)) return -1;
  const UpdateResult result = download.Run(nullptr);
  const double seconds = SecondsSince(start);
  WIN32_FILE_ATTRIBUTE_DATA data;
  const bool complete = GetFileAttributesExA(path, GetFileExInfoStandard, &data) &&
                        ((static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow) == expected;
  DeleteFileA(path);
  return result == UR_SUCCESS && complete ? seconds : -1;
}
#endif

struct BenchPath {
  const char* key;
  const char* name;
  std::function<double()> run;
  double best = 0;
  int failures = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <url> <expected size> [rounds [key,key,...]]\n", argv[0]);
    return 2;
  }
  const char* url = argv[1];
  const int64_t expected = std::atoll(argv[2]);
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
  ZVHttpUrl parts;
  if (SplitHttpUrl(url, &parts) != ZVFR_SUCCESS) {
    std::fprintf(stderr, "not an http url: %s\n", url);
    return 2;
  }
  ZVInitSocketLibrary();

  std::vector<BenchPath> paths;
  struct ReceiveLoop {
    const char* key;
    const char* name;
    size_t buffer_size;
  };
  static const ReceiveLoop kReceiveLoops[] = {{"recv_4k", "bare recv, 4 KiB", 4096},
                                              {"recv_64k", "bare recv, 64 KiB", 65536},
                                              {"recv_1m", "bare recv, 1 MiB", 1 << 20}};
  for (const ReceiveLoop& loop : kReceiveLoops) {
    const size_t size = loop.buffer_size;
    paths.push_back({loop.key, loop.name, [&parts, expected, size] { return BareReceive(parts, expected, size); }});
  }
#ifdef _WIN32
  paths.push_back({"irf_4k", "bare InternetReadFile, 4 KiB", [url, expected] { return BareInternetRead(url, expected, 4096); }});
  paths.push_back({"irf_1m", "bare InternetReadFile, 1 MiB",
                   [url, expected] { return BareInternetRead(url, expected, 1 << 20); }});
  paths.push_back({"wininet_fetcher", "CZVGetHTTP, 4 KiB pieces", [url, expected] {
                     CZVGetHTTP fetcher;
                     return FetchAll(fetcher, url, expected, 4096);
                   }});
#endif
  paths.push_back({"socket_fetcher", "CZVGetHTTPForBigFile, 8 KiB pieces", [url, expected] {
                     CZVGetHTTPForBigFile fetcher;
                     return FetchAll(fetcher, url, expected, 8192);
                   }});
#ifdef _WIN32
  paths.push_back({"download_manager", "CZVHttpDownload into a file", [url, expected] { return DownloadToFile(url, expected); }});
#endif

  if (argc > 4) {
    const std::string only = std::string(",") + argv[4] + ",";
    std::vector<BenchPath> chosen;
    for (const BenchPath& path : paths) {
      if (only.find(std::string(",") + path.key + ",") != std::string::npos) chosen.push_back(path);
    }
    paths.swap(chosen);
  }
#ifdef _WIN32
  // The download manager asks the process's size cache first; its probe is timed on its
  // own here and kept out of the download manager's rounds.
  const Clock::time_point probe_start = Clock::now();
  int64_t probed = -1;
  const bool probe_ok = GetCachedUrlFileSize(url, &probed) && probed == expected;
  std::printf("%-36s %s in %.2f s\n", "size probe (header only)", probe_ok ? "done" : "failed",
              SecondsSince(probe_start));
  if (!probe_ok) return 1;
#endif
  for (int round = 1; round <= rounds; ++round) {
    for (BenchPath& path : paths) {
      const double seconds = path.run();
      if (seconds <= 0) {
        std::printf("%-36s round %d: failed\n", path.name, round);
        ++path.failures;
      } else {
        const double rate = static_cast<double>(expected) / (1024.0 * 1024.0) / seconds;
        std::printf("%-36s round %d: %8.1f MB/s (%.2f s)\n", path.name, round, rate, seconds);
        if (rate > path.best) path.best = rate;
      }
      std::fflush(stdout);
    }
  }
  int failures = 0;
  for (const BenchPath& path : paths) {
    std::printf("%-36s best:    %8.1f MB/s [%s]\n", path.name, path.best, path.key);
    failures += path.failures;
  }
  return failures == 0 ? 0 : 1;
}
