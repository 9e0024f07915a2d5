// The status window's pace: at most one update per period by the clock, the latest state
// in each, and the final state always shown.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "fake_file_system.h"
#include "folder_tree_deleter.h"
#include "install_path_guard.h"
#include "paced_progress.h"
#include "protected_set.h"

namespace {

using Calls = std::vector<std::wstring>;

// A clock that reads at and then moves on by step.
class CFakeClock : public IMillisecondClock {
 public:
  // The first reading returns at, and each later one returns a value step larger. With step 0, as
  // in the table test, the clock stays at whatever time was set before each report.
  uint32_t NowMs() override {
    const uint32_t now = at;
    at += step;
    return now;
  }
  uint32_t at = 0;
  uint32_t step = 0;
};

// The window's side: every call it receives, and when it came.
class CRecordingWindow : public IDeletionProgress {
 public:
  // The window keeps the clock so it can stamp each label change with the current time.
  explicit CRecordingWindow(const CFakeClock* clock) : clock_(clock) {}
  void SetRange(uint32_t upper) override { Record(L"range " + std::to_wstring(upper)); }
  void SetPosition(uint32_t position) override {
    Record(L"position " + std::to_wstring(position));
    position_ = position;
  }
  // The time is read from the clock's field, not from NowMs, so stamping a label does not move the
  // clock on.
  void ShowFileName(const std::wstring& name) override {
    Record(L"name " + name);
    name_ = name;
    label_times_.push_back(clock_->at);
  }

  Calls calls_;
  uint32_t position_ = 0;
  std::wstring name_;
  // One time for each label change, used to measure the gaps between updates.
  std::vector<uint32_t> label_times_;

 private:
  void Record(const std::wstring& call) { calls_.push_back(call); }
  const CFakeClock* clock_;
};

// One report from the walk at a time on the clock.
struct Report {
  uint32_t at;
  enum { kRange, kPosition, kName } kind;
  uint32_t value;
  const wchar_t* name;
};

struct PaceCase {
  const char* what;
  std::vector<Report> reports;
  Calls before_flush;  // what the window received while the walk ran
  Calls after_flush;   // what Flush added at the end
};

class PacedProgressTest : public ::testing::TestWithParam<PaceCase> {};

// With a period of 40, reports at 0, 30, 60, 79 and 100 send positions 1, 3 and 5. The one at 60
// comes 60 after the update at 0 and carries the latest held value, while the one at 79 is only 19
// after 60. In the wrap case, 0x10 − 0xFFFFFFF0 is 32 modulo 2^32, so that report is held, and
// 0x18 makes 40, which sends position 3.
TEST_P(PacedProgressTest, PassesTheLatestStateOncePerPeriodAndAllOfItAtTheEnd) {
  const PaceCase& c = GetParam();
  CFakeClock clock;
  CRecordingWindow window(&clock);
  CPacedProgress paced(&window, &clock, 40);
  for (const Report& report : c.reports) {
    clock.at = report.at;
    switch (report.kind) {
      case Report::kRange: paced.SetRange(report.value); break;
      case Report::kPosition: paced.SetPosition(report.value); break;
      case Report::kName: paced.ShowFileName(report.name); break;
    }
  }
  EXPECT_EQ(window.calls_, c.before_flush) << c.what;
  // Cleared so that after_flush is compared only with what Flush itself sends.
  window.calls_.clear();
  paced.Flush();
  EXPECT_EQ(window.calls_, c.after_flush) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PacedProgressTest,
    ::testing::Values(
        PaceCase{"the first report goes at once, the rest of the period waits",
                 {{0, Report::kRange, 3, nullptr},
                  {0, Report::kName, 0, L"a.dat"},
                  {1, Report::kPosition, 1, nullptr},
                  {39, Report::kName, 0, L"b.dat"}},
                 {L"range 3"},
                 {L"position 1", L"name b.dat"}},
        PaceCase{"a report once the period is over carries everything since, range first",
                 {{0, Report::kName, 0, L"a.dat"},
                  {5, Report::kRange, 2, nullptr},
                  {10, Report::kPosition, 1, nullptr},
                  {20, Report::kName, 0, L"b.dat"},
                  {40, Report::kPosition, 2, nullptr}},
                 {L"name a.dat", L"range 2", L"position 2", L"name b.dat"},
                 {}},
        PaceCase{"the period counts from the last update, not from the last report",
                 {{0, Report::kPosition, 1, nullptr},
                  {30, Report::kPosition, 2, nullptr},
                  {60, Report::kPosition, 3, nullptr},
                  {79, Report::kPosition, 4, nullptr},
                  {100, Report::kPosition, 5, nullptr}},
                 {L"position 1", L"position 3", L"position 5"},
                 {}},
        PaceCase{"values that did not change are not sent again",
                 {{0, Report::kRange, 4, nullptr},
                  {0, Report::kPosition, 1, nullptr},
                  {50, Report::kRange, 4, nullptr}},
                 {L"range 4", L"position 1"},
                 {}},
        PaceCase{"an empty tree still shows its range",
                 {{0, Report::kRange, 0, nullptr}},
                 {L"range 0"},
                 {}},
        PaceCase{"the clock's wrap neither stalls nor hurries the pace",
                 {{0xFFFFFFF0u, Report::kPosition, 1, nullptr},
                  {0x10, Report::kPosition, 2, nullptr},
                  {0x18, Report::kPosition, 3, nullptr}},
                 {L"position 1", L"position 3"},
                 {}},
        PaceCase{"nothing reported, nothing shown", {}, {}, {}}),
    [](const ::testing::TestParamInfo<PaceCase>& info) { return "Case" + std::to_string(info.index); });

// A real walk of a large tree, one millisecond per clock reading: the label changes at most
// once per period, yet keeps changing while the walk runs, and ends on the last file with
// the bar full.
TEST(PacedProgress, AWholeTreeShowsAtAPaceAndEndsOnTheFinalState) {
  CFakeFileSystem fs;
  CPlainPathFacts facts;
  fs.AddFolder(L"C:\\Game");
  for (int folder = 0; folder < 20; ++folder) {
    const std::wstring path = L"C:\\Game\\f" + std::to_wstring(folder);
    fs.AddFolder(path);
    for (int file = 0; file < 50; ++file) fs.AddFile(path + L"\\" + std::to_wstring(file) + L".dat");
  }
  // Counts 20 folders plus their 1000 files. The root is not counted, and the final position must
  // equal this number.
  const uint32_t entries = 20 * 51;
  CFakeClock clock;
  // 0x1000 readings before the wrap, so the walk runs across it.
  clock.at = 0xFFFFF000u;  // the walk crosses the clock's wrap
  clock.step = 1;
  CRecordingWindow window(&clock);
  CPacedProgress paced(&window, &clock);
  std::atomic<bool> cancel{false};
  CProtectedSet protected_set({}, &fs, &facts);
  CheckedTarget target;
  // The guard's check fills in the target that DeleteTree needs.
  ASSERT_EQ(CInstallPathGuard(&protected_set, &fs, &facts).Check(L"C:\\Game", TargetKind::kInstallFolder, &target),
            PathVerdict::kAllowed);
  CFolderTreeDeleter deleter(&fs, &facts, &protected_set, &paced, &cancel);

  ASSERT_EQ(deleter.DeleteTree(target), DeletionOutcome::kCompleted);
  // Taken before Flush so that the bounds measure only the pace during the walk.
  const size_t labels_during_walk = window.label_times_.size();
  paced.Flush();

  EXPECT_FALSE(fs.Exists(L"C:\\Game"));
  EXPECT_EQ(window.position_, entries);
  EXPECT_EQ(window.name_, L"0.dat") << "the last file deleted (entries go in reverse order)";
  EXPECT_GT(labels_during_walk, 10u) << "the label follows the walk";
  EXPECT_LT(labels_during_walk, entries / 10) << "not once per file";
  for (size_t i = 1; i < labels_during_walk; ++i) {
    // The cast keeps the subtraction modulo 2^32, so a gap across the wrap is still measured as a
    // small difference.
    EXPECT_GE(static_cast<uint32_t>(window.label_times_[i] - window.label_times_[i - 1]), kProgressPeriodMs)
        << "update " << i;
  }
}

}  // namespace
