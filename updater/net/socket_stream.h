// CZVSocket: the owner of one TCP connection over IPv4, on Winsock in the Windows build and on
// BSD sockets natively, so the socket fetcher's logic builds and is tested on both. The
// connection does not block: callers receive first and wait for readiness only when nothing
// has arrived yet, which saves one system call per piece while data flows.
// Not thread-safe; one connection is used by one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Initialises the socket library for the process once (Winsock 2.2 on Windows; nothing
// natively) and never ends it, so no thread still running at exit finds it gone. Programs
// call it at start; the socket fetcher calls it again before connecting, which costs
// nothing after the first time. True when usable.
bool ZVInitSocketLibrary();

class CZVSocket {
 public:
  CZVSocket() = default;
  ~CZVSocket();
  CZVSocket(CZVSocket&& other) noexcept;
  CZVSocket& operator=(CZVSocket&& other) noexcept;
  CZVSocket(const CZVSocket&) = delete;
  CZVSocket& operator=(const CZVSocket&) = delete;

  bool IsOpen() const { return handle_ != kInvalid; }

  // Receive's result when nothing has arrived yet.
  static constexpr int kWouldBlock = -2;

  // Closes any earlier connection, creates a non-blocking stream socket and connects it to
  // host:port, waiting at most timeout_ms for the connection to be made. The host is tried
  // as a dotted IPv4 address first, then looked up by name (first IPv4 address; the look-up
  // itself is not bounded). On failure nothing stays open.
  bool Connect(const std::string& host, uint16_t port, int timeout_ms);

  // Sends all bytes, waiting up to timeout_ms each time the connection cannot take more;
  // false when it fails or stalls first.
  bool SendAll(const char* data, size_t size, int timeout_ms);

  // Receives up to size bytes without waiting: the count, 0 when the peer has closed,
  // kWouldBlock when nothing has arrived yet, -1 on an error.
  int Receive(char* buffer, int size);

  // Waits until data (or the peer's close) can be received: 1 ready, 0 timed out, -1 error.
  int WaitReadable(int timeout_ms);
  // Waits until more can be sent: 1 ready, 0 timed out, -1 error.
  int WaitWritable(int timeout_ms);

  void Close();

 private:
  int Wait(bool for_writing, int timeout_ms);
  // Waits for a connect in progress to end: true when it connected.
  bool WaitConnected(int timeout_ms);

  static constexpr uintptr_t kInvalid = ~static_cast<uintptr_t>(0);
  uintptr_t handle_ = kInvalid;
};
