// The folder tree walk: what it deletes, what it leaves, what it reports, and what it never
// touches whatever the links and whoever changes the tree meanwhile.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "fake_file_system.h"
#include "folder_tree_deleter.h"
#include "install_path_guard.h"
#include "protected_set.h"

namespace {

using Paths = std::vector<std::wstring>;

// Records what the status window would show; can raise the cancel flag at a position.
class CRecordingProgress : public IDeletionProgress {
 public:
  // Keeps a pointer to the fixture's cancel flag, which it raises from SetPosition so that a test
  // can stop the walk partway through.
  explicit CRecordingProgress(std::atomic<bool>* cancel) : cancel_(cancel) {}
  // Every range the walk reports is checked to be no smaller than the last one, so the walk may
  // only grow the range as it finds more entries.
  void SetRange(uint32_t upper) override {
    EXPECT_GE(upper, upper_) << "the upper bound never shrinks";
    upper_ = upper;
  }
  // Positions must rise by exactly one from zero. Because the first step is 1, a cancel_at_ of 0
  // never matches and never cancels.
  void SetPosition(uint32_t position) override {
    EXPECT_EQ(position, position_ + 1) << "one step per entry";
    EXPECT_LE(position, upper_) << "the position stays within the range";
    position_ = position;
    // The flag goes up during the step numbered cancel_at_, so whatever the walk does after this
    // step returns decides where it stops.
    if (position == cancel_at_) cancel_->store(true);
  }
  // Only names passed here are kept. In the whole-tree test these are the file names alone,
  // without folders.
  void ShowFileName(const std::wstring& name) override { names_.push_back(name); }

  uint32_t upper_ = 0;
  uint32_t position_ = 0;
  uint32_t cancel_at_ = 0;
  Paths names_;

 private:
  std::atomic<bool>* cancel_;
};

// Each test builds its tree in fs_, then lets Check and DeleteTree run against it through the
// shared path facts, progress recorder and cancel flag.
class FolderTreeDeleterTest : public ::testing::Test {
 protected:
  // Checks folder with the guard (nothing protected unless given), then deletes it.
  DeletionOutcome Delete(const std::wstring& folder, const std::vector<ProtectedFolder>& protected_folders = {}) {
    // If the guard refuses the folder, the EXPECT in Check has already failed the test. kChanged
    // is only a value for the caller to compare.
    CheckedTarget target;
    if (!Check(folder, protected_folders, &target)) return DeletionOutcome::kChanged;
    // Clearing here leaves calls() holding only what the walk itself listed, deleted or reset, not
    // what the guard's check did.
    fs_.ClearCalls();
    return deleter_->DeleteTree(target);
  }

  bool Check(const std::wstring& path, const std::vector<ProtectedFolder>& protected_folders, CheckedTarget* target,
             TargetKind kind = TargetKind::kInstallFolder) {
    // The protected set and the deleter are rebuilt on every Check. A target from an earlier Check
    // is then deleted by the deleter of the latest one, over the same fs_.
    protected_.reset(new CProtectedSet(protected_folders, &fs_, &facts_));
    deleter_.reset(new CFolderTreeDeleter(&fs_, &facts_, protected_.get(), &progress_, &cancel_));
    const CInstallPathGuard guard(protected_.get(), &fs_, &facts_);
    const PathVerdict verdict = guard.Check(path, kind, target);
    EXPECT_EQ(verdict, PathVerdict::kAllowed) << PathVerdictName(verdict);
    return verdict == PathVerdict::kAllowed;
  }

  // cancel_ is declared before progress_ because progress_ is built with its address. fs_ comes
  // first, so it outlives the set and the deleter that point at it.
  CFakeFileSystem fs_;
  CPlainPathFacts facts_;
  std::atomic<bool> cancel_{false};
  CRecordingProgress progress_{&cancel_};
  std::unique_ptr<CProtectedSet> protected_;
  std::unique_ptr<CFolderTreeDeleter> deleter_;
};

// MyGame holds five entries below it: game.exe, data, a.pak, b&c.pak and empty. Range, position,
// discovered and processed all reach 5, and keep.txt beside it stays.
TEST_F(FolderTreeDeleterTest, DeletesTheWholeTreeAndCountsEveryEntry) {
  fs_.AddFolder(L"C:\\Games");
  fs_.AddFile(L"C:\\Games\\keep.txt");
  fs_.AddFolder(L"C:\\Games\\MyGame");
  fs_.AddFile(L"C:\\Games\\MyGame\\game.exe");
  fs_.AddFolder(L"C:\\Games\\MyGame\\data");
  fs_.AddFile(L"C:\\Games\\MyGame\\data\\a.pak");
  fs_.AddFile(L"C:\\Games\\MyGame\\data\\b&c.pak");
  fs_.AddFolder(L"C:\\Games\\MyGame\\empty");

  EXPECT_EQ(Delete(L"C:\\Games\\MyGame"), DeletionOutcome::kCompleted);

  EXPECT_EQ(fs_.Remaining(), (Paths{L"C:\\Games", L"C:\\Games\\keep.txt"}));
  EXPECT_EQ(deleter_->discovered(), 5u);
  EXPECT_EQ(deleter_->processed(), 5u);
  EXPECT_EQ(progress_.upper_, 5u);
  EXPECT_EQ(progress_.position_, 5u);
  // Entries go in the reverse of the listing order; names come without their folder.
  EXPECT_EQ(progress_.names_, (Paths{L"b&c.pak", L"a.pak", L"game.exe"}));
}

TEST_F(FolderTreeDeleterTest, ClearsTheReadOnlyAttributeAndTriesOnceMore) {
  fs_.AddFolder(L"C:\\MyGame");
  fs_.AddFile(L"C:\\MyGame\\readonly.dat", kAttributeReadOnly);

  EXPECT_EQ(Delete(L"C:\\MyGame"), DeletionOutcome::kCompleted);

  EXPECT_TRUE(fs_.Remaining().empty());
  // The first delete fails on the read-only file. The "normal" call clears the attribute, and the
  // second delete succeeds before the folder itself goes.
  EXPECT_EQ(fs_.calls(), (Paths{L"list C:", L"list C:\\MyGame", L"delete C:\\MyGame\\readonly.dat",
                                L"normal C:\\MyGame\\readonly.dat", L"delete C:\\MyGame\\readonly.dat",
                                L"delete C:\\MyGame", L"list C:"}));  // the last: is it gone?
}

// The entries are a.dat, logs, open.log, old.log and z.dat, five in all. The position still
// reaches 5, so an entry that cannot be deleted still takes its step.
TEST_F(FolderTreeDeleterTest, LeavesAFileItCannotDeleteAndGoesOn) {
  fs_.AddFolder(L"C:\\MyGame");
  fs_.AddFile(L"C:\\MyGame\\a.dat");
  fs_.AddFolder(L"C:\\MyGame\\logs");
  fs_.AddFile(L"C:\\MyGame\\logs\\open.log");
  fs_.AddFile(L"C:\\MyGame\\logs\\old.log");
  fs_.AddFile(L"C:\\MyGame\\z.dat");
  fs_.Lock(L"C:\\MyGame\\logs\\open.log");

  // What stays keeps its folders, and that is reported rather than taken for success.
  EXPECT_EQ(Delete(L"C:\\MyGame"), DeletionOutcome::kEntriesLeft);

  // The locked file keeps logs and MyGame non-empty, so both stay while a.dat, old.log and z.dat
  // go.
  EXPECT_EQ(fs_.Remaining(), (Paths{L"C:\\MyGame", L"C:\\MyGame\\logs", L"C:\\MyGame\\logs\\open.log"}));
  EXPECT_EQ(progress_.position_, 5u);
  EXPECT_EQ(progress_.upper_, 5u);
}

// A folder that is not there counts as done, and the range is never set, so upper_ stays 0.
TEST_F(FolderTreeDeleterTest, AMissingFolderDeletesNothing) {
  fs_.AddFolder(L"C:\\Games");
  fs_.AddFile(L"C:\\Games\\other.exe");

  EXPECT_EQ(Delete(L"C:\\Games\\Gone"), DeletionOutcome::kCompleted);

  EXPECT_EQ(fs_.Remaining(), (Paths{L"C:\\Games", L"C:\\Games\\other.exe"}));
  EXPECT_EQ(progress_.upper_, 0u);
}

TEST_F(FolderTreeDeleterTest, AFileInPlaceOfTheFolderStays) {
  fs_.AddFile(L"C:\\MyGame");

  EXPECT_EQ(Delete(L"C:\\MyGame"), DeletionOutcome::kEntriesLeft);

  EXPECT_TRUE(fs_.Exists(L"C:\\MyGame"));
}

TEST_F(FolderTreeDeleterTest, StopsAtTheNextEntryOnceCancelled) {
  fs_.AddFolder(L"C:\\MyGame");
  for (const wchar_t* name : {L"a", L"b", L"c", L"d", L"e"}) fs_.AddFile(std::wstring(L"C:\\MyGame\\") + name);
  // The flag rises at step 2. By then d, the second entry in reverse order, has already gone, and
  // c is never touched.
  progress_.cancel_at_ = 2;

  EXPECT_EQ(Delete(L"C:\\MyGame"), DeletionOutcome::kCancelled);

  // e and d went first; the folder itself stays.
  EXPECT_EQ(fs_.Remaining(), (Paths{L"C:\\MyGame", L"C:\\MyGame\\a", L"C:\\MyGame\\b", L"C:\\MyGame\\c"}));
  EXPECT_EQ(deleter_->processed(), 2u);
}

TEST_F(FolderTreeDeleterTest, CancellationInASubfolderStopsTheWholeWalk) {
  fs_.AddFolder(L"C:\\MyGame");
  fs_.AddFile(L"C:\\MyGame\\a");
  fs_.AddFolder(L"C:\\MyGame\\sub");
  fs_.AddFile(L"C:\\MyGame\\sub\\x");
  fs_.AddFile(L"C:\\MyGame\\sub\\y");
  // Inside sub the walk takes y first, at step 1, and the flag rises there. x, a, sub and the top
  // folder all survive, so the stop reaches past the subfolder.
  progress_.cancel_at_ = 1;

  EXPECT_EQ(Delete(L"C:\\MyGame"), DeletionOutcome::kCancelled);

  EXPECT_EQ(fs_.Remaining(), (Paths{L"C:\\MyGame", L"C:\\MyGame\\a", L"C:\\MyGame\\sub", L"C:\\MyGame\\sub\\x"}));
}

// Where someone else replaces the checked folder, or the folder above it, after the check.
TEST_F(FolderTreeDeleterTest, DeletesNothingWhenTheCheckedFolderWasReplaced) {
  // The lambdas capture nothing, so each converts to a plain function pointer in this table.
  const struct {
    const char* name;
    void (*replace)(CFakeFileSystem* fs);
  } cases[] = {
      {"the folder moved away and another put in its place",
       [](CFakeFileSystem* fs) {
         fs->Move(L"C:\\Games\\MyGame", L"C:\\Games\\Moved");
         fs->AddFolder(L"C:\\Games\\MyGame");
         fs->AddFile(L"C:\\Games\\MyGame\\other.dat");
       }},
      {"the folder replaced by a link to the profile",
       [](CFakeFileSystem* fs) {
         fs->Move(L"C:\\Games\\MyGame", L"C:\\Games\\Moved");
         fs->AddLink(L"C:\\Games\\MyGame", L"C:\\Users\\player", true);
       }},
      {"the folder above replaced by a link",
       [](CFakeFileSystem* fs) {
         fs->Move(L"C:\\Games", L"C:\\Games2");
         fs->AddLink(L"C:\\Games", L"C:\\Users", true);
       }},
  };
  for (const auto& c : cases) {
    // Each case starts from a fresh file system. Check rebuilds the guard and deleter against the
    // same fs_ object.
    fs_ = CFakeFileSystem();
    fs_.AddFolder(L"C:\\Users");
    fs_.AddFolder(L"C:\\Users\\player");
    fs_.AddFile(L"C:\\Users\\player\\thesis.doc");
    fs_.AddFolder(L"C:\\Users\\player\\MyGame");
    fs_.AddFile(L"C:\\Users\\player\\MyGame\\save.dat");
    fs_.AddFolder(L"C:\\Games");
    fs_.AddFolder(L"C:\\Games\\MyGame");
    fs_.AddFile(L"C:\\Games\\MyGame\\game.exe");
    CheckedTarget target;
    ASSERT_TRUE(Check(L"C:\\Games\\MyGame", {}, &target)) << c.name;
    const std::vector<std::wstring> before = fs_.Remaining();
    // The replacement runs between the check and the walk, so the walk only has what the check
    // recorded in target to detect it.
    c.replace(&fs_);
    const std::vector<std::wstring> replaced = fs_.Remaining();

    EXPECT_EQ(deleter_->DeleteTree(target), DeletionOutcome::kChanged) << c.name;

    EXPECT_EQ(fs_.Remaining(), replaced) << c.name;
    EXPECT_TRUE(fs_.Exists(L"C:\\Users\\player\\thesis.doc")) << c.name;
  }
}

TEST_F(FolderTreeDeleterTest, LeavesAProtectedFolderFoundInsideWithTheFoldersAboveIt) {
  fs_.AddFolder(L"C:\\Users");
  fs_.AddFolder(L"C:\\Users\\player");
  fs_.AddFolder(L"C:\\Users\\player\\Documents");
  fs_.AddFile(L"C:\\Users\\player\\Documents\\thesis.doc");
  fs_.AddFolder(L"C:\\MyGame");
  fs_.AddFile(L"C:\\MyGame\\game.exe");
  fs_.AddFolder(L"C:\\MyGame\\data");
  fs_.AddFile(L"C:\\MyGame\\data\\a.pak");
  // Moved in after the check, before the walk reaches it.
  fs_.AfterListing(L"C:", [this] { fs_.Move(L"C:\\Users\\player\\Documents", L"C:\\MyGame\\data\\Documents"); });

  EXPECT_EQ(Delete(L"C:\\MyGame", {{L"C:\\Users\\player\\Documents", ProtectedScope::kFolderItself}}),
            DeletionOutcome::kProtectedInside);

  // game.exe and a.pak are gone. The protected folder keeps the file below it, and data and MyGame
  // stay because they still hold it.
  EXPECT_EQ(fs_.Remaining(), (Paths{L"C:\\Users", L"C:\\Users\\player", L"C:\\MyGame", L"C:\\MyGame\\data",
                                    L"C:\\MyGame\\data\\Documents", L"C:\\MyGame\\data\\Documents\\thesis.doc"}));
}

TEST_F(FolderTreeDeleterTest, DeletesOnlyTheCheckedIconFile) {
  fs_.AddFolder(L"C:\\Desktop");
  fs_.AddFile(L"C:\\Desktop\\game.lnk");
  fs_.AddFile(L"C:\\Desktop\\locked.lnk", kAttributeReadOnly);
  fs_.AddFile(L"C:\\Desktop\\other.lnk");
  // Three separate checks, each one rebuilding the deleter. All three targets are then handed to
  // the last deleter built.
  CheckedTarget icon, locked, replaced;
  ASSERT_TRUE(Check(L"C:\\Desktop\\game.lnk", {}, &icon, TargetKind::kIconFile));
  ASSERT_TRUE(Check(L"C:\\Desktop\\locked.lnk", {}, &locked, TargetKind::kIconFile));
  ASSERT_TRUE(Check(L"C:\\Desktop\\other.lnk", {}, &replaced, TargetKind::kIconFile));
  // other.lnk is moved away and a new file is made under its old name, so the third target no
  // longer names the object that was checked.
  fs_.Move(L"C:\\Desktop\\other.lnk", L"C:\\Desktop\\moved.lnk");
  fs_.AddFile(L"C:\\Desktop\\other.lnk");

  EXPECT_TRUE(deleter_->DeleteSingleFile(icon));
  EXPECT_FALSE(deleter_->DeleteSingleFile(locked)) << "one try, attributes untouched";
  EXPECT_FALSE(deleter_->DeleteSingleFile(replaced));

  EXPECT_EQ(fs_.Remaining(), (Paths{L"C:\\Desktop", L"C:\\Desktop\\locked.lnk", L"C:\\Desktop\\other.lnk",
                                    L"C:\\Desktop\\moved.lnk"}));
}

// The same walks on a system that removes links as links, and on one that follows links
// even when asked not to (and so would delete their targets).
class LinkWalkTest : public FolderTreeDeleterTest, public ::testing::WithParamInterface<bool> {
 protected:
  // The parameter picks the link behaviour before any link is added. The D: tree is the outside
  // that links will point into.
  void SetUp() override {
    wine_ = GetParam();
    if (wine_) fs_.FollowLinksLikeWine();
    fs_.AddFolder(L"D:\\Saves");
    fs_.AddFile(L"D:\\Saves\\slot1.sav", kAttributeReadOnly);
    fs_.AddFolder(L"D:\\Saves\\old");
    fs_.AddFile(L"D:\\Saves\\old\\slot0.sav");
    fs_.AddFolder(L"D:\\Empty");
    fs_.AddFile(L"D:\\config.ini", kAttributeReadOnly);
    fs_.AddFile(L"D:\\notes.txt");
  }

  // These paths are in creation order, matching Remaining(), and every one must outlive each test.
  const Paths kOutside = {L"D:\\Saves", L"D:\\Saves\\slot1.sav", L"D:\\Saves\\old", L"D:\\Saves\\old\\slot0.sav",
                          L"D:\\Empty", L"D:\\config.ini", L"D:\\notes.txt"};
  bool wine_ = false;

  // A system that cannot remove a link as a link keeps it, and the folder that holds it.
  DeletionOutcome LinkLeftOutcome() const { return wine_ ? DeletionOutcome::kEntriesLeft : DeletionOutcome::kCompleted; }

  // What is left of the tree besides the outside: its links, where they cannot go as links.
  Paths LeftOutside() const {
    // Keeps only the paths on drive D. This relies on each tree under test being on C and every
    // link target on D.
    Paths outside;
    for (const std::wstring& path : fs_.Remaining()) {
      if (path[0] == L'D') outside.push_back(path);
    }
    return outside;
  }
};

// The five steps are saves, empty, config.ini, notes.txt and game.exe. Each link counts as one
// entry, and nothing behind it is counted.
TEST_P(LinkWalkTest, RemovesLinksWithoutTouchingTheirTargets) {
  fs_.AddFolder(L"C:\\MyGame");
  fs_.AddLink(L"C:\\MyGame\\saves", L"D:\\Saves", true);
  fs_.AddLink(L"C:\\MyGame\\empty", L"D:\\Empty", true);
  fs_.AddLink(L"C:\\MyGame\\config.ini", L"D:\\config.ini", false);
  fs_.AddLink(L"C:\\MyGame\\notes.txt", L"D:\\notes.txt", false);
  fs_.AddFile(L"C:\\MyGame\\game.exe");

  EXPECT_EQ(Delete(L"C:\\MyGame"), LinkLeftOutcome());

  EXPECT_EQ(LeftOutside(), kOutside);
  // Calls are logged with the real path, so any operation that went through a link would show a
  // path on D.
  for (const std::wstring& call : fs_.calls()) {
    EXPECT_EQ(call.find(L"D:\\"), std::wstring::npos) << "reached a link's target: " << testing::PrintToString(call);
  }
  EXPECT_FALSE(fs_.Exists(L"C:\\MyGame\\game.exe"));
  // A system that cannot remove a link itself keeps it, and so the folder that holds it.
  EXPECT_EQ(fs_.Exists(L"C:\\MyGame"), wine_);
  EXPECT_EQ(progress_.position_, 5u);
  EXPECT_EQ(progress_.upper_, 5u);
}

// Position 0 shows that the walk never lists through a top folder that is a link.
TEST_P(LinkWalkTest, RemovesATopFolderThatIsALinkAsALink) {
  fs_.AddFolder(L"C:\\Games");
  fs_.AddLink(L"C:\\Games\\MyGame", L"D:\\Saves", true);

  EXPECT_EQ(Delete(L"C:\\Games\\MyGame"), LinkLeftOutcome());

  EXPECT_EQ(LeftOutside(), kOutside);
  EXPECT_EQ(fs_.Exists(L"C:\\Games\\MyGame"), wine_);
  EXPECT_EQ(progress_.position_, 0u);
}

TEST_P(LinkWalkTest, NeverEntersAFolderSwappedForALinkAfterTheListing) {
  fs_.AddFolder(L"C:\\MyGame");
  fs_.AddFolder(L"C:\\MyGame\\data");
  fs_.AddFile(L"C:\\MyGame\\data\\a.pak");
  fs_.AddFile(L"C:\\MyGame\\b.dat");
  // Runs once, right after MyGame is listed. data is then a link to D:\Saves, though the listing
  // saw a folder.
  fs_.AfterListing(L"C:\\MyGame", [this] {
    fs_.Move(L"C:\\MyGame\\data", L"C:\\Elsewhere");
    fs_.AddLink(L"C:\\MyGame\\data", L"D:\\Saves", true);
  });

  EXPECT_EQ(Delete(L"C:\\MyGame"), LinkLeftOutcome());

  EXPECT_EQ(LeftOutside(), kOutside);
  EXPECT_FALSE(fs_.Exists(L"C:\\MyGame\\b.dat"));
}

TEST_P(LinkWalkTest, LeavesAnIconLinkTarget) {
  fs_.AddFolder(L"C:\\Desktop");
  fs_.AddLink(L"C:\\Desktop\\game.lnk", L"D:\\notes.txt", false);
  CheckedTarget icon;
  ASSERT_TRUE(Check(L"C:\\Desktop\\game.lnk", {}, &icon, TargetKind::kIconFile));

  // Under the system's behaviour the link itself is removed. Under Wine's, the deleter refuses
  // rather than reach the target, and reports false.
  EXPECT_EQ(deleter_->DeleteSingleFile(icon), !wine_);

  EXPECT_EQ(LeftOutside(), kOutside);
}

// Runs every LinkWalkTest twice. The name function labels each run by the link behaviour it uses.
INSTANTIATE_TEST_SUITE_P(Systems, LinkWalkTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "LinksFollowedLikeWine" : "LinksRemovedAsLinks";
                         });

}  // namespace
