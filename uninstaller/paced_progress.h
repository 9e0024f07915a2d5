// Progress of the deletion passed on at a steady pace: the walk reports every entry, but a
// person cannot read a thousand labels a second and each update of the status window is a
// window call across threads, so only the latest state goes on, at most once per period by
// a clock, and whatever is still pending when the walk ends goes on at Flush.
//
// Threading: used on the deletion worker only.
#pragma once

#include <cstdint>
#include <string>

#include "folder_tree_deleter.h"

// Milliseconds from some fixed start, wrapping at 2^32 (GetTickCount on Windows).
class IMillisecondClock {
 public:
  virtual ~IMillisecondClock() = default;
  virtual uint32_t NowMs() = 0;
};

// The status window's pace: about 25 updates a second.
constexpr uint32_t kProgressPeriodMs = 40;

class CPacedProgress : public IDeletionProgress {
 public:
  // window and clock must outlive this object.
  CPacedProgress(IDeletionProgress* window, IMillisecondClock* clock, uint32_t period_ms = kProgressPeriodMs);

  void SetRange(uint32_t upper) override;
  void SetPosition(uint32_t position) override;
  void ShowFileName(const std::wstring& name) override;

  // Passes on what has changed since the last update, whatever the clock says.
  void Flush();

 private:
  void FlushWhenDue();

  IDeletionProgress* window_;
  IMillisecondClock* clock_;
  uint32_t period_ms_;
  bool updated_once_ = false;
  uint32_t last_update_ms_ = 0;

  uint32_t upper_ = 0;
  uint32_t position_ = 0;
  std::wstring name_;
  bool upper_pending_ = false;
  bool position_pending_ = false;
  bool name_pending_ = false;
};
