// Process-wide objects outlive the exit's destructors, so a thread still running while the
// process exits never finds them torn down.
#include "process_wide.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Ends the process with code 3 when it is destroyed.
class CDestroyedAtExit {
 public:
  ~CDestroyedAtExit() { std::_Exit(3); }
  int value() const { return value_; }

 private:
  int value_ = 7;
};

TEST(ProcessWideDeathTest, IsNeverDestroyed) {
  // The check itself: a plain static is destroyed when the process exits.
  EXPECT_EXIT(
      {
        static CDestroyedAtExit plain;
        std::exit(plain.value() == 7 ? 0 : 4);
      },
      testing::ExitedWithCode(3), "");
  EXPECT_EXIT(
      {
        static const TZVProcessWide<CDestroyedAtExit> kept;
        std::exit(kept.Get().value() == 7 ? 0 : 4);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
