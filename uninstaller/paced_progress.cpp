// Paced progress of the deletion.
#include "paced_progress.h"

CPacedProgress::CPacedProgress(IDeletionProgress* window, IMillisecondClock* clock, uint32_t period_ms)
    : window_(window), clock_(clock), period_ms_(period_ms) {}

void CPacedProgress::SetRange(uint32_t upper) {
  if (upper != upper_ || !updated_once_) upper_pending_ = true;
  upper_ = upper;
  FlushWhenDue();
}

void CPacedProgress::SetPosition(uint32_t position) {
  if (position != position_ || !updated_once_) position_pending_ = true;
  position_ = position;
  FlushWhenDue();
}

void CPacedProgress::ShowFileName(const std::wstring& name) {
  name_ = name;  // keeps its storage: no allocation per file once it is long enough
  name_pending_ = true;
  FlushWhenDue();
}

void CPacedProgress::FlushWhenDue() {
  const uint32_t now = clock_->NowMs();
  // Unsigned difference: right across the clock's wrap.
  if (updated_once_ && now - last_update_ms_ < period_ms_) return;
  last_update_ms_ = now;
  updated_once_ = true;
  Flush();
}

void CPacedProgress::Flush() {
  // The range first, so the position is never beyond the bar's end.
  if (upper_pending_) window_->SetRange(upper_);
  if (position_pending_) window_->SetPosition(position_);
  if (name_pending_) window_->ShowFileName(name_);
  upper_pending_ = position_pending_ = name_pending_ = false;
}
