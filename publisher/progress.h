// Progress of long steps (compressing, hashing, fetching large archives) on stderr: a line
// updated in place when stderr is a terminal, otherwise one line every 16 MiB, so logs stay
// short. Small totals show nothing.
#pragma once

#include <cstdint>
#include <string>

class CProgress {
 public:
  CProgress(std::string label, int64_t total);
  ~CProgress();
  CProgress(const CProgress&) = delete;
  CProgress& operator=(const CProgress&) = delete;

  void Advance(int64_t bytes);

 private:
  std::string label_;
  int64_t total_;
  int64_t done_ = 0;
  int last_percent_ = -1;
  int64_t next_report_ = 0;
  bool terminal_;
  bool shown_ = false;
};
