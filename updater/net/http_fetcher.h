// IZVGetHTTP: the fetcher interface. A fetcher opens one URL from a byte offset, checks the
// HTTP status and the body's framing, then hands out the body in caller-sized pieces.
// Implementations: CZVGetHTTP (WinInet, fetch_wininet.h) and CZVGetHTTPForBigFile (sockets,
// fetch_socket.h).
//
// Both hold a server to what it announced, since a body framed wrongly would be written to
// disk as if it were right: a 206 answer must carry the range asked for (17), a request from
// an offset above 0 answered with the whole file gives 20, Content-Length must be readable
// and the same in every copy (18), and a body that ends before its announced length is a
// failed read (12). A body never runs past its announced length or the caller's limit.
#pragma once

#include <cstdint>

#include "fetch_result.h"

// What an opened response announced about its body.
struct ZVBodyExtent {
  int64_t length = -1;  // body bytes (Content-Length, or the span of Content-Range); -1 unknown
  int64_t total = -1;   // the whole file's size from Content-Range; -1 when not given
};

class IZVGetHTTP {
 public:
  // Opens url (zero-terminated) for reading from byte offset; a fetch result code.
  virtual ZVFetchResult Open(const char* url, int64_t offset) = 0;
  // Reads up to size bytes of the body into buffer and stores the count in *received, also
  // when it fails (the bytes before the failure are good). On success, fewer bytes than
  // asked (0 included) means the body has ended.
  virtual ZVFetchResult Read(void* buffer, uint32_t size, uint32_t* received) = 0;
  virtual ~IZVGetHTTP() {}

  // The most body bytes the caller takes (-1, the default, for no limit); set before Open.
  // Open fails with 21 when the announced length is above it, Read when more bytes arrive.
  virtual void SetBodyLimit(int64_t limit) = 0;
  // What the response opened last announced; all unknown when nothing is open.
  virtual ZVBodyExtent GetBodyExtent() const = 0;
};
