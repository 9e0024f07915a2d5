/*
 * Reports a long step's progress on stderr. Advance adds bytes and, once the total is at least 4
 * MiB, rewrites a percentage line on a terminal or else logs one line per 16 MiB. The destructor
 * ends a terminal line at 100%.
 */
#include "progress.h"

#include <unistd.h>

#include <cstdio>

namespace {

constexpr int64_t kShownFrom = 4 << 20;      // smaller totals finish before anyone looks
constexpr int64_t kLogStep = 16 << 20;

}  // namespace

CProgress::CProgress(std::string label, int64_t total)
    : label_(std::move(label)), total_(total), next_report_(kLogStep), terminal_(isatty(STDERR_FILENO) == 1) {}

CProgress::~CProgress() {
  if (shown_ && terminal_) std::fprintf(stderr, "\r%s 100%%\n", label_.c_str());
}

void CProgress::Advance(int64_t bytes) {
  done_ += bytes;
  if (total_ < kShownFrom) return;
  const int percent = static_cast<int>(done_ * 100 / total_);
  if (terminal_) {
    if (percent != last_percent_) {
      std::fprintf(stderr, "\r%s %3d%%", label_.c_str(), percent);
      std::fflush(stderr);
      last_percent_ = percent;
      shown_ = true;
    }
  } else if (done_ >= next_report_) {
    std::fprintf(stderr, "%s %d%% (%lld of %lld MiB)\n", label_.c_str(), percent, static_cast<long long>(done_ >> 20),
                 static_cast<long long>(total_ >> 20));
    next_report_ += kLogStep;
  }
}
