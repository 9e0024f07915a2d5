#include "socket_stream.h"

#include <cstring>
#include <utility>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include "process_wide.h"

namespace {

#ifdef _WIN32
typedef SOCKET NativeSocket;
const NativeSocket kNativeInvalid = INVALID_SOCKET;
void CloseNative(NativeSocket s) { closesocket(s); }
const int kSendFlags = 0;
bool MakeNonBlocking(NativeSocket s) {
  u_long on = 1;
  return ioctlsocket(s, FIONBIO, &on) == 0;
}
bool LastCallWouldBlock() { return WSAGetLastError() == WSAEWOULDBLOCK; }
bool LastCallInterrupted() { return false; }
bool ConnectInProgress() { return WSAGetLastError() == WSAEWOULDBLOCK; }

// Started once and never cleaned up: the process's end releases it.
class WinsockLibrary {
 public:
  WinsockLibrary() {
    WSADATA data;
    ok_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }
  WinsockLibrary(const WinsockLibrary&) = delete;
  WinsockLibrary& operator=(const WinsockLibrary&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};
#else
typedef int NativeSocket;
const NativeSocket kNativeInvalid = -1;
void CloseNative(NativeSocket s) { close(s); }
const int kSendFlags = MSG_NOSIGNAL;
bool MakeNonBlocking(NativeSocket s) {
  const int flags = fcntl(s, F_GETFL, 0);
  return flags >= 0 && fcntl(s, F_SETFL, flags | O_NONBLOCK) == 0;
}
bool LastCallWouldBlock() { return errno == EAGAIN || errno == EWOULDBLOCK; }
bool LastCallInterrupted() { return errno == EINTR; }
bool ConnectInProgress() { return errno == EINPROGRESS || errno == EINTR; }
#endif

NativeSocket ToNative(uintptr_t handle) { return static_cast<NativeSocket>(handle); }

bool ResolveIPv4(const std::string& host, in_addr* address) {
  const unsigned long dotted = inet_addr(host.c_str());
  if (dotted != INADDR_NONE) {
    address->s_addr = static_cast<decltype(address->s_addr)>(dotted);
    return true;
  }
  addrinfo hints;
  std::memset(&hints, 0, sizeof(hints));
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return false;
  bool ok = false;
  if (found->ai_family == AF_INET && found->ai_addr != nullptr) {
    *address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    ok = true;
  }
  freeaddrinfo(found);
  return ok;
}

}  // namespace

bool ZVInitSocketLibrary() {
#ifdef _WIN32
  static const TZVProcessWide<WinsockLibrary> library;
  return library.Get().ok();
#else
  return true;
#endif
}

CZVSocket::~CZVSocket() { Close(); }

CZVSocket::CZVSocket(CZVSocket&& other) noexcept : handle_(std::exchange(other.handle_, kInvalid)) {}

CZVSocket& CZVSocket::operator=(CZVSocket&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, kInvalid);
  }
  return *this;
}

void CZVSocket::Close() {
  if (handle_ != kInvalid) {
    CloseNative(ToNative(handle_));
    handle_ = kInvalid;
  }
}

bool CZVSocket::Connect(const std::string& host, uint16_t port, int timeout_ms) {
  Close();
  sockaddr_in address;
  std::memset(&address, 0, sizeof(address));
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  if (!ResolveIPv4(host, &address.sin_addr)) return false;
  const NativeSocket s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == kNativeInvalid) return false;
  handle_ = static_cast<uintptr_t>(s);
  if (!MakeNonBlocking(s)) {
    Close();
    return false;
  }
  if (connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 &&
      (!ConnectInProgress() || !WaitConnected(timeout_ms))) {
    Close();
    return false;
  }
  return true;
}

bool CZVSocket::WaitConnected(int timeout_ms) {
  const NativeSocket s = ToNative(handle_);
#ifdef _WIN32
  // A failed connect shows in the exception set, a made one in the write set.
  fd_set writable;
  fd_set failed;
  FD_ZERO(&writable);
  FD_ZERO(&failed);
  FD_SET(s, &writable);
  FD_SET(s, &failed);
  timeval timeout;
  timeout.tv_sec = timeout_ms / 1000;
  timeout.tv_usec = (timeout_ms % 1000) * 1000;
  if (select(0, nullptr, &writable, &failed, &timeout) <= 0) return false;
  if (FD_ISSET(s, &failed)) return false;
#else
  if (Wait(true, timeout_ms) != 1) return false;
#endif
  int error = 0;
  socklen_t length = sizeof(error);
  if (getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0) return false;
  return error == 0;
}

bool CZVSocket::SendAll(const char* data, size_t size, int timeout_ms) {
  if (handle_ == kInvalid) return false;
  while (size > 0) {
    const int piece = size > (1u << 30) ? (1 << 30) : static_cast<int>(size);
    const int sent = static_cast<int>(send(ToNative(handle_), data, piece, kSendFlags));
    if (sent < 0 && LastCallInterrupted()) continue;
    if (sent < 0 && LastCallWouldBlock()) {
      if (WaitWritable(timeout_ms) != 1) return false;
      continue;
    }
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<size_t>(sent);
  }
  return true;
}

int CZVSocket::Receive(char* buffer, int size) {
  if (handle_ == kInvalid) return -1;
  for (;;) {
    const int got = static_cast<int>(recv(ToNative(handle_), buffer, size, 0));
    if (got >= 0) return got;
    if (LastCallInterrupted()) continue;
    return LastCallWouldBlock() ? kWouldBlock : -1;
  }
}

int CZVSocket::WaitReadable(int timeout_ms) { return Wait(false, timeout_ms); }

int CZVSocket::WaitWritable(int timeout_ms) { return Wait(true, timeout_ms); }

int CZVSocket::Wait(bool for_writing, int timeout_ms) {
  if (handle_ == kInvalid) return -1;
#ifdef _WIN32
  fd_set set;
  FD_ZERO(&set);
  FD_SET(ToNative(handle_), &set);
  timeval timeout;
  timeout.tv_sec = timeout_ms / 1000;
  timeout.tv_usec = (timeout_ms % 1000) * 1000;
  const int ready = for_writing ? select(0, nullptr, &set, nullptr, &timeout) : select(0, &set, nullptr, nullptr, &timeout);
  if (ready == SOCKET_ERROR) return -1;
  return ready > 0 ? 1 : 0;
#else
  pollfd entry;
  entry.fd = ToNative(handle_);
  entry.events = for_writing ? POLLOUT : POLLIN;
  entry.revents = 0;
  for (;;) {
    const int ready = poll(&entry, 1, timeout_ms);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return -1;
    return ready > 0 ? 1 : 0;
  }
#endif
}
