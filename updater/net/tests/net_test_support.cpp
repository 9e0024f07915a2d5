#include "net_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "socket_stream.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace zvnettest {

namespace {

// A folder of the Linux side as this program sees it: Wine maps the root to drive Z:.
std::string HostPath(const std::string& path) {
#ifdef _WIN32
  if (!path.empty() && path[0] == '/') return "Z:" + path;
#endif
  return path;
}

TestServers LoadServers() {
  TestServers servers;
  const char* folder = std::getenv("ZV_NET_TEST_SERVERS");
  if (folder == nullptr) return servers;
  std::ifstream in(HostPath(std::string(folder) + "/servers.txt"));
  std::string key;
  std::string value;
  while (in >> key >> value) {
    if (key == "fault") servers.fault_port = static_cast<uint16_t>(std::atoi(value.c_str()));
    if (key == "nginx") servers.nginx_port = static_cast<uint16_t>(std::atoi(value.c_str()));
    if (key == "www") servers.www = HostPath(value);
  }
  return servers;
}

std::string PercentEncode(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '.' ||
        c == '_' || c == '-') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace

const TestServers& Servers() {
  static const TestServers servers = LoadServers();
  EXPECT_NE(0, servers.fault_port) << "test servers are not running (ZV_NET_TEST_SERVERS)";
  return servers;
}

std::string FaultUrl(const std::string& path_and_query) {
  return "http://127.0.0.1:" + std::to_string(Servers().fault_port) + path_and_query;
}

std::string NginxUrl(const std::string& path) {
  return "http://127.0.0.1:" + std::to_string(Servers().nginx_port) + path;
}

std::string UniquePrefix() {
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  return std::string("/t/") + info->test_suite_name() + "/" + info->name() + "/";
}

uint8_t PatternByte(uint64_t offset) {
  const uint64_t j = offset & 0xFFFF;
  uint64_t k = offset >> 16;
  uint8_t key = 0;
  while (k != 0) {
    key ^= static_cast<uint8_t>(k & 0xFF);
    k >>= 8;
  }
  return static_cast<uint8_t>(((j * 7) + (j >> 8)) & 0xFF) ^ key;
}

size_t FirstPatternMismatch(const void* data, size_t size, uint64_t offset) {
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    if (bytes[i] != PatternByte(offset + i)) return i;
  }
  return size;
}

BodyRead ReadPatternBody(IZVGetHTTP& fetcher, int64_t offset, int64_t limit) {
  return ReadPatternBodyInPieces(fetcher, offset, limit, {8192});
}

BodyRead ReadPatternBodyInPieces(IZVGetHTTP& fetcher, int64_t offset, int64_t limit,
                                 const std::vector<uint32_t>& sizes) {
  BodyRead body;
  uint32_t largest = 1;
  for (const uint32_t size : sizes) largest = size > largest ? size : largest;
  // Bytes just past the piece that the fetcher must leave alone.
  const size_t kGuard = 16;
  const std::string guard(kGuard, '\xA5');
  std::vector<char> buffer(largest + kGuard);
  for (size_t turn = 0;; ++turn) {
    const uint32_t size = sizes.empty() ? 1 : sizes[turn % sizes.size()];
    std::copy(guard.begin(), guard.end(), buffer.begin() + size);
    uint32_t received = 0;
    body.last = fetcher.Read(buffer.data(), size, &received);
    if (received > size || std::string(buffer.data() + size, kGuard) != guard) {
      body.fault = "wrote past a piece of " + std::to_string(size) + " bytes (" + std::to_string(received) + " received)";
      return body;
    }
    const size_t good = FirstPatternMismatch(buffer.data(), received, static_cast<uint64_t>(offset + body.total));
    if (good != received) {
      body.fault = "wrong bytes after " + std::to_string(body.total + static_cast<int64_t>(good));
      body.total += static_cast<int64_t>(good);
      return body;
    }
    body.total += received;
    if (limit >= 0 && body.total > limit) {
      body.fault = "read past the body limit: " + std::to_string(body.total);
      return body;
    }
    if (body.last != ZVFR_SUCCESS || received < size) return body;
  }
}

std::vector<LoggedRequest> FaultLog(const std::string& prefix) {
  std::vector<LoggedRequest> requests;
  ZVInitSocketLibrary();
  CZVSocket socket;
  if (!socket.Connect("127.0.0.1", Servers().fault_port, 10000)) {
    ADD_FAILURE() << "cannot reach the fault server";
    return requests;
  }
  const std::string request = "GET /__log?prefix=" + PercentEncode(prefix) + " HTTP/1.0\r\n\r\n";
  socket.SendAll(request.data(), request.size(), 10000);
  std::string answer;
  char buffer[4096];
  for (;;) {
    const int got = socket.Receive(buffer, sizeof(buffer));
    if (got == CZVSocket::kWouldBlock && socket.WaitReadable(10000) == 1) continue;
    if (got <= 0) break;
    answer.append(buffer, static_cast<size_t>(got));
  }
  const size_t body = answer.find("\r\n\r\n");
  if (body == std::string::npos) {
    ADD_FAILURE() << "unreadable log answer";
    return requests;
  }
  const std::string marker = "=== request sent=";
  size_t at = answer.find(marker, body);
  while (at != std::string::npos) {
    const size_t line_end = answer.find("\r\n", at);
    LoggedRequest entry;
    entry.sent = std::atoll(answer.c_str() + at + marker.size());
    const size_t next = answer.find(marker, line_end);
    entry.head = answer.substr(line_end + 2, (next == std::string::npos ? answer.size() : next) - line_end - 2);
    requests.push_back(entry);
    at = next;
  }
  return requests;
}

std::vector<LoggedRequest> FaultLogAnswered(const std::string& prefix, size_t index) {
  std::vector<LoggedRequest> log;
  for (int attempt = 0; attempt < 200; ++attempt) {
    log = FaultLog(prefix);
    if (index < log.size() && log[index].sent >= 0) break;
#ifdef _WIN32
    Sleep(50);
#else
    usleep(50000);
#endif
  }
  return log;
}

std::string TempPath(const std::string& name) {
#ifdef _WIN32
  char folder[MAX_PATH];
  const DWORD length = GetTempPathA(sizeof(folder), folder);
  std::string path = (length > 0 && length < sizeof(folder)) ? std::string(folder, length) : std::string(".\\");
  path += "zvnet_" + std::to_string(GetCurrentProcessId()) + "_" + name;
  DeleteFileA(path.c_str());
  RemoveDirectoryA(path.c_str());
#else
  std::string path = "/tmp/zvnet_" + std::to_string(getpid()) + "_" + name;
  std::remove(path.c_str());
#endif
  return path;
}

CUnansweredPort::CUnansweredPort() {
  ZVInitSocketLibrary();
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const auto listener = socket(AF_INET, SOCK_STREAM, 0);
  sockets_.push_back(static_cast<uintptr_t>(listener));
  bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  listen(listener, 0);
  socklen_t length = sizeof(address);
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  // Connections the listener never takes fill its queue.
  for (int i = 0; i < 3; ++i) {
    const auto filler = socket(AF_INET, SOCK_STREAM, 0);
    sockets_.push_back(static_cast<uintptr_t>(filler));
#ifdef _WIN32
    u_long on = 1;
    ioctlsocket(filler, FIONBIO, &on);
#else
    fcntl(filler, F_SETFL, fcntl(filler, F_GETFL, 0) | O_NONBLOCK);
#endif
    connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  }
#ifdef _WIN32
  Sleep(200);
#else
  usleep(200000);
#endif
}

CUnansweredPort::~CUnansweredPort() {
  for (const uintptr_t s : sockets_) {
#ifdef _WIN32
    closesocket(static_cast<SOCKET>(s));
#else
    close(static_cast<int>(s));
#endif
  }
}

uint16_t UnusedLoopbackPort() {
  ZVInitSocketLibrary();
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  const auto s = socket(AF_INET, SOCK_STREAM, 0);
  bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  socklen_t length = sizeof(address);
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
#ifdef _WIN32
  closesocket(s);
#else
  close(s);
#endif
  return ntohs(address.sin_port);
}

}  // namespace zvnettest
