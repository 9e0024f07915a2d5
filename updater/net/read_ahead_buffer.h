// CZVReadAheadBuffer: one block of body bytes received ahead of the caller and handed out in
// the caller's pieces, so that a fetcher makes one large receive where its callers ask for
// many small pieces (under Wine every receive is a round trip to another process). Owns its
// block, which is allocated on first use; used by one thread.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

class CZVReadAheadBuffer {
 public:
  explicit CZVReadAheadBuffer(size_t capacity) : capacity_(capacity) {}
  CZVReadAheadBuffer(const CZVReadAheadBuffer&) = delete;
  CZVReadAheadBuffer& operator=(const CZVReadAheadBuffer&) = delete;

  size_t capacity() const { return capacity_; }
  // Bytes received and not yet handed out.
  size_t Available() const { return end_ - begin_; }

  // Copies up to size of the buffered bytes to out, in order; the count copied.
  size_t Take(void* out, size_t size) {
    const size_t count = size < Available() ? size : Available();
    if (count > 0) std::memcpy(out, block_.get() + begin_, count);
    begin_ += count;
    return count;
  }

  // The block to receive up to capacity() bytes into, once everything buffered has been
  // handed out; null when something is still buffered or the memory cannot be had (the
  // caller then receives into its own piece).
  char* RefillSpace() {
    if (Available() != 0) return nullptr;
    if (!block_) block_.reset(new (std::nothrow) char[capacity_]);
    return block_.get();
  }
  // Records that count bytes (at most capacity()) arrived in the space RefillSpace gave.
  void Filled(size_t count) {
    begin_ = 0;
    end_ = count < capacity_ ? count : capacity_;
  }

  // Forgets what is buffered; the block is kept for the next response.
  void Clear() { begin_ = end_ = 0; }

 private:
  std::unique_ptr<char[]> block_;
  const size_t capacity_;
  size_t begin_ = 0;
  size_t end_ = 0;
};
