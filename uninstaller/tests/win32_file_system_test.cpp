// The Windows file-system seam on this system: identities and locations of opened objects,
// held folders, deletion through a handle, and what a link looks like. Under Wine a link is
// a host symbolic link, which Wine lists as a link but follows on every open, so it must
// never be taken for the entry itself (deleting through it would delete its target).
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "deletion_file_system.h"
#include "e2e_support.h"
#include "path_rules.h"
#include "win32_file_system.h"

namespace {

using zve2e::CHostShell;
using zve2e::CScratchFolder;
using zve2e::Widen;

class Win32FileSystemTest : public ::testing::Test {
 protected:
  std::wstring Path(const std::string& relative = std::string()) const {
    std::wstring normalized;
    EXPECT_TRUE(NormalizeAbsolutePath(Widen(scratch_.Path(relative)), &normalized));
    return normalized;
  }

  CScratchFolder scratch_{"zv_uninst_fs"};
  CWin32FileSystem file_system_;
  CPlainPathFacts facts_;
};

TEST_F(Win32FileSystemTest, OpensEntriesThroughTheirFolderAndDeletesThroughTheHandle) {
  ASSERT_TRUE(scratch_.MakeFile("game\\a.dat"));
  ASSERT_TRUE(scratch_.MakeFile("game\\locked.dat", "x", FILE_ATTRIBUTE_READONLY));
  CScopedNode folder(&file_system_);
  NodeFacts folder_facts;
  ASSERT_EQ(file_system_.OpenPath(Path("game"), OpenPurpose::kWalkFolder, folder.Receive(), &folder_facts),
            OpenStatus::kOpened);
  EXPECT_TRUE(SameLocation(folder_facts.location, Path("game"), facts_)) << testing::PrintToString(folder_facts.location);

  std::vector<FolderEntry> entries;
  ASSERT_TRUE(file_system_.ListFolder(folder.Get(), &entries));
  EXPECT_EQ(entries.size(), 2u);
  for (const FolderEntry& entry : entries) {
    CScopedNode file(&file_system_);
    NodeFacts facts;
    ASSERT_EQ(file_system_.OpenEntry(folder.Get(), entry.name, OpenPurpose::kDeleteFile, file.Receive(), &facts),
              OpenStatus::kOpened);
    EXPECT_TRUE(IsProvenEntry(facts, Path("game") + L"\\" + entry.name, false, facts_));
    const bool read_only = (entry.attributes & kAttributeReadOnly) != 0;
    EXPECT_EQ(file_system_.DeleteOnClose(file.Get()), !read_only) << testing::PrintToString(entry.name);
    if (read_only) {
      EXPECT_TRUE(file_system_.ClearReadOnly(file.Get()));
      EXPECT_TRUE(file_system_.DeleteOnClose(file.Get()));
    }
  }
  CScopedNode gone(&file_system_);
  NodeFacts gone_facts;
  EXPECT_EQ(file_system_.OpenEntry(folder.Get(), L"a.dat", OpenPurpose::kInspect, gone.Receive(), &gone_facts),
            OpenStatus::kMissing);
  EXPECT_TRUE(file_system_.DeleteOnClose(folder.Get()));
  folder.Close();
  EXPECT_FALSE(scratch_.Exists("game"));
}

// A file opened through its folder for deletion gets its facts without a volume query of its
// own; they must still be the ones its path gives, or the check of a single file's identity
// would refuse the very file the guard allowed.
TEST_F(Win32FileSystemTest, AFileOpenedThroughItsFolderHasTheIdentityItsPathGives) {
  ASSERT_TRUE(scratch_.MakeFile("game\\a.dat"));
  ASSERT_TRUE(scratch_.MakeFile("game\\b.dat", "x", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  CScopedNode folder(&file_system_);
  NodeFacts folder_facts;
  ASSERT_EQ(file_system_.OpenPath(Path("game"), OpenPurpose::kHoldFolder, folder.Receive(), &folder_facts),
            OpenStatus::kOpened);
  for (const char* name : {"a.dat", "b.dat"}) {
    CScopedNode by_path(&file_system_);
    NodeFacts path_facts;
    ASSERT_EQ(file_system_.OpenPath(Path(std::string("game\\") + name), OpenPurpose::kInspect, by_path.Receive(),
                                    &path_facts),
              OpenStatus::kOpened);
    CScopedNode by_entry(&file_system_);
    NodeFacts entry_facts;
    ASSERT_EQ(file_system_.OpenEntry(folder.Get(), Widen(name), OpenPurpose::kDeleteFile, by_entry.Receive(),
                                     &entry_facts),
              OpenStatus::kOpened);
    EXPECT_EQ(entry_facts.identity, path_facts.identity) << name;
    EXPECT_EQ(entry_facts.attributes, path_facts.attributes) << name;
    EXPECT_EQ(entry_facts.location, path_facts.location) << name;
    EXPECT_TRUE(IsProvenEntry(entry_facts, Path(std::string("game\\") + name), false, facts_)) << name;
  }
}

TEST_F(Win32FileSystemTest, AHeldFolderCanNeitherBeDeletedNorRenamedByOthers) {
  ASSERT_TRUE(scratch_.MakeFolder("game"));
  CScopedNode folder(&file_system_);
  NodeFacts facts;
  ASSERT_EQ(file_system_.OpenPath(Path("game"), OpenPurpose::kHoldFolder, folder.Receive(), &facts),
            OpenStatus::kOpened);

  EXPECT_FALSE(MoveFileW(Widen(scratch_.Path("game")).c_str(), Widen(scratch_.Path("moved")).c_str()));
  EXPECT_FALSE(RemoveDirectoryW(Widen(scratch_.Path("game")).c_str()));
  folder.Close();
  EXPECT_TRUE(MoveFileW(Widen(scratch_.Path("game")).c_str(), Widen(scratch_.Path("moved")).c_str()));
}

TEST_F(Win32FileSystemTest, ALinkIsNeverProvenToBeTheEntryItself) {
  if (!CHostShell::Available()) GTEST_SKIP() << "links are made by the host under Wine";
  ASSERT_TRUE(scratch_.MakeFile("outside\\keep.txt"));
  ASSERT_TRUE(scratch_.MakeFolder("game"));
  const std::string host_game = CHostShell::UnixPath(scratch_.Path("game"));
  for (const char* link : {"saves", "keep.lnk"}) {
    const std::string target = std::string(link) == "saves" ? "outside" : "outside\\keep.txt";
    ASSERT_EQ(CHostShell::Run("ln -s " + CHostShell::Quote(CHostShell::UnixPath(scratch_.Path(target))) + " " +
                              CHostShell::Quote(host_game + "/" + link)),
              0);
  }
  CScopedNode folder(&file_system_);
  NodeFacts folder_facts;
  ASSERT_EQ(file_system_.OpenPath(Path("game"), OpenPurpose::kWalkFolder, folder.Receive(), &folder_facts),
            OpenStatus::kOpened);
  std::vector<FolderEntry> entries;
  ASSERT_TRUE(file_system_.ListFolder(folder.Get(), &entries));
  ASSERT_EQ(entries.size(), 2u);
  for (const FolderEntry& entry : entries) {
    CScopedNode node(&file_system_);
    NodeFacts facts;
    ASSERT_EQ(file_system_.OpenEntry(folder.Get(), entry.name, OpenPurpose::kDeleteFile, node.Receive(), &facts),
              OpenStatus::kOpened);
    const std::wstring expected = Path("game") + L"\\" + entry.name;
    const bool folder_link = entry.name == L"saves";
    // Wine lists a link to a folder as a link, and a link to a file as a file...
    EXPECT_EQ((entry.attributes & kAttributeReparsePoint) != 0, folder_link) << testing::PrintToString(entry.name);
    // ...and opens either as its target, which it places where the target is.
    EXPECT_FALSE(IsProvenEntry(facts, expected, folder_link, facts_)) << testing::PrintToString(facts.location);
    EXPECT_FALSE(IsProvenLink(facts, expected, facts_)) << testing::PrintToString(facts.location);
  }
  EXPECT_TRUE(scratch_.Exists("outside\\keep.txt"));
}

}  // namespace
