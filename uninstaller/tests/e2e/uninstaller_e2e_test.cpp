// ZVUninst18 end to end: the real program under Wine (or Windows), driven through its window
// and message boxes by zv_uidriver as a person would, with registry entries written by the
// system's reg tool and install trees made here.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "ui_driver_client.h"
#include "uninstaller_fixture.h"

namespace zve2e {
namespace {

// A registry value of the test's own session, set for as long as this object lives.
class CWineSetting {
 public:
  // The value is written only when active is true, and a failed write is a non-fatal expectation,
  // so the test goes on either way. Only the key and the name are kept, because the destructor
  // needs nothing else.
  CWineSetting(const std::string& key, const std::string& name, const std::string& value, bool active)
      : key_(key), name_(name), active_(active) {
    if (active_) {
      EXPECT_TRUE(RegAddString(key_, name_, value));
    }
  }
  // Only the value is deleted, never its key. The delete is tried whenever the object was active,
  // even if the write in the constructor failed.
  ~CWineSetting() {
    if (active_) RegDeleteValue(key_, name_);
  }
  // Copying is deleted so that two objects can never both delete the same value.
  CWineSetting(const CWineSetting&) = delete;
  CWineSetting& operator=(const CWineSetting&) = delete;

 private:
  std::string key_, name_;
  bool active_;
};

// The Korean display name is followed by the window-title suffix, and the icon path is stored as
// GameURLIcon. Because the game is given with no comma, the "Zarvo" keys are the ones used.
TEST_F(UninstallerE2ETest, RemovesAGameNamedWithoutPublisherWithProgress) {
  const std::vector<std::string> files = MakeInstallTree("game");
  ASSERT_TRUE(scratch_.MakeFile("icons\\game.ico"));
  const std::string display_name = u8"테스트 게임 " + suffix_;
  WriteGameKey("Zarvo", game_, scratch_.Path("game"));
  WriteUninstallKey("Zarvo", game_, display_name, scratch_.Path("icons\\game.ico"));

  Start("UNINSTALL=" + game_);
  ExpectConfirmation(game_ + " Uninstaller", display_name + kTitleSuffix, scratch_.Path("game"));
  // This is checked while the confirmation box still waits for an answer, so the icon is deleted
  // before the player has agreed to anything.
  EXPECT_FALSE(scratch_.Exists("icons\\game.ico")) << "the icon file goes as soon as the entry is read";
  ASSERT_EQ(ui_.Press(game_ + " Uninstaller", "yes"), 0);

  const UiWindow main = FinishAtCompletion();
  const UiControl* progress = main.Progress();
  ASSERT_NE(progress, nullptr) << Describe(main);
  EXPECT_EQ(progress->low, 0);
  // There are eight entries: five files plus the data, data\maps and empty folders. The install
  // folder itself is not counted, so a finished deletion ends with low 0, high 8 and position 8.
  EXPECT_EQ(progress->high, kInstallTreeEntries);
  EXPECT_EQ(progress->position, kInstallTreeEntries);
  // The label must hold a bare file name, one of the five returned by MakeInstallTree, rather than
  // a folder name or a full path.
  EXPECT_NE(std::find(files.begin(), files.end(), main.Text(kFileLabel)), files.end())
      << "file label: " << main.Text(kFileLabel);

  EXPECT_FALSE(scratch_.Exists("game")) << "left: " << testing::PrintToString(ListTree(scratch_.Path("game")));
  EXPECT_FALSE(KeyExists(GameKey("Zarvo", game_)));
  EXPECT_FALSE(KeyExists(UninstallKey("Zarvo", game_)));
}

TEST_F(UninstallerE2ETest, TakesThePublisherBeforeTheCommaWhateverTheCaseOfThePrefix) {
  const std::string publisher = "E2EPub" + suffix_;
  MakeInstallTree("game");
  MakeInstallTree("zarvo_game");
  WriteGameKey(publisher, game_, scratch_.Path("game"));
  WriteUninstallKey(publisher, game_, "Pub Game");
  // The same game under the default publisher is another entry and stays.
  WriteGameKey("Zarvo", game_, scratch_.Path("zarvo_game"));
  WriteUninstallKey("Zarvo", game_, "Zarvo Game");

  // The lowercase "uninstall=" must work like "UNINSTALL=". Here the command reads
  // "uninstall=E2EPub<suffix>,E2EGame<suffix>", so the keys are looked up under E2EPub<suffix>.
  Start("uninstall=" + publisher + "," + game_);
  ExpectConfirmation(game_ + " Uninstaller", "Pub Game" + kTitleSuffix, scratch_.Path("game"));
  ASSERT_EQ(ui_.Press(game_ + " Uninstaller", "yes"), 0);
  FinishAtCompletion();

  EXPECT_FALSE(scratch_.Exists("game"));
  EXPECT_FALSE(KeyExists(GameKey(publisher, game_)));
  EXPECT_FALSE(KeyExists(UninstallKey(publisher, game_)));
  // A count of eight shows the other publisher's tree was never touched.
  EXPECT_EQ(ListTree(scratch_.Path("zarvo_game")).size(), static_cast<size_t>(kInstallTreeEntries));
  EXPECT_TRUE(KeyExists(GameKey("Zarvo", game_)));
  EXPECT_TRUE(KeyExists(UninstallKey("Zarvo", game_)));
}

// The confirmation box's title depends on the game name. The cases expect "Zarvo Uninstaller" for
// names containing "Zarvo" with that capitalisation, and the game's own name for the rest,
// including the lowercase "zarvo_lower".
struct TitleCase {
  const char* game_stem;
  const char* title;  // with the game name where it is "%g"
};

class ConfirmationTest : public UninstallerE2ETest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(ConfirmationTest, NoDeletesNothingButTheIconFileIsAlreadyGone) {
  const std::string game = GetParam().game_stem + suffix_;
  std::string title = GetParam().title;
  // The first "%g" is replaced by the full game name, e.g. "MyGame" + suffix_ + " Uninstaller".
  if (title.find("%g") != std::string::npos) title.replace(title.find("%g"), 2, game);
  MakeInstallTree("game");
  ASSERT_TRUE(scratch_.MakeFile("desktop\\game.lnk"));
  WriteGameKey("Zarvo", game, scratch_.Path("game"));
  WriteUninstallKey("Zarvo", game, "Title Game", scratch_.Path("desktop\\game.lnk"));

  Start("UNINSTALL=" + game);
  ExpectConfirmation(title, "Title Game" + kTitleSuffix, scratch_.Path("game"));
  // Answering "no" must end the program with exit code 0 and leave both keys and the tree as they
  // were.
  ASSERT_EQ(ui_.Press(title, "no"), 0);
  EXPECT_EQ(WaitForExit(), 0);

  EXPECT_EQ(ListTree(scratch_.Path("game")).size(), static_cast<size_t>(kInstallTreeEntries));
  EXPECT_TRUE(KeyExists(GameKey("Zarvo", game)));
  EXPECT_TRUE(KeyExists(UninstallKey("Zarvo", game)));
  // The shortcut given as GameURLIcon is gone even though the answer was "no", since it is deleted
  // when the entry is read.
  EXPECT_FALSE(scratch_.Exists("desktop\\game.lnk"));
}

INSTANTIATE_TEST_SUITE_P(Titles, ConfirmationTest,
                         ::testing::Values(TitleCase{"MyGame", "%g Uninstaller"},
                                           TitleCase{"ZarvoRacing", "Zarvo Uninstaller"},
                                           TitleCase{"NewZarvo", "Zarvo Uninstaller"},
                                           TitleCase{"zarvo_lower", "%g Uninstaller"}));

TEST_F(UninstallerE2ETest, AcceptsAnInstallFolderWithATrailingBackslash) {
  MakeInstallTree("game");
  // The stored DestDir ends in a backslash.
  WriteGameKey("Zarvo", game_, scratch_.Path("game") + "\\");
  WriteUninstallKey("Zarvo", game_, "Slash Game");

  Start("UNINSTALL=" + game_);
  // The folder label shows the stored text unchanged, trailing backslash included.
  ExpectConfirmation(game_ + " Uninstaller", "Slash Game" + kTitleSuffix, scratch_.Path("game") + "\\");
  ASSERT_EQ(ui_.Press(game_ + " Uninstaller", "yes"), 0);
  const UiWindow main = FinishAtCompletion();

  ASSERT_NE(main.Progress(), nullptr);
  EXPECT_EQ(main.Progress()->position, kInstallTreeEntries);
  EXPECT_FALSE(scratch_.Exists("game"));
  EXPECT_FALSE(KeyExists(GameKey("Zarvo", game_)));
}

// A file in use stays, and with it its folders: the player is told so, not that all went.
TEST_F(UninstallerE2ETest, ReportsTheFolderThatFilesInUseKeep) {
  MakeInstallTree("game");
  WriteGameKey("Zarvo", game_, scratch_.Path("game"));
  WriteUninstallKey("Zarvo", game_, "Busy Game");
  // Another program holds a file open without letting it be deleted.
  // Owned, so that a failed assertion below still lets the scratch folder go.
  CScopedFileHandle held(CreateFileW(Widen(scratch_.Path("game\\data\\a.pak")).c_str(), GENERIC_READ,
                                     FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  // If the file could not be opened, nothing would hold it and the test would prove nothing, so it
  // stops here.
  ASSERT_TRUE(held.IsValid());

  Start("UNINSTALL=" + game_);
  ExpectConfirmation(game_ + " Uninstaller", "Busy Game" + kTitleSuffix, scratch_.Path("game"));
  ASSERT_EQ(ui_.Press(game_ + " Uninstaller", "yes"), 0);
  // The box names the install folder, not the file that stayed.
  const UiWindow main = FinishWithEntriesLeft(scratch_.Path("game"));
  // The handle is closed only after the program has ended, so a.pak stayed held for the whole
  // deletion.
  held.Close();

  ASSERT_NE(main.Progress(), nullptr);
  // Entries that could not be deleted still advance the bar, so the position still reaches all
  // eight.
  EXPECT_EQ(main.Progress()->position, kInstallTreeEntries);
  // Only the held file and its folder remain; the other six entries went. The install folder stays
  // too, because it still holds them.
  EXPECT_EQ(ListTree(scratch_.Path("game")), (std::vector<std::string>{"data", "data\\a.pak"}));
  EXPECT_FALSE(KeyExists(GameKey("Zarvo", game_)));
  // Both registry keys go even though files stayed behind.
  EXPECT_FALSE(KeyExists(UninstallKey("Zarvo", game_)));
}

TEST_F(UninstallerE2ETest, WithoutUninstallKeyDeletesTheTreeAndKeepsTheGameKey) {
  MakeInstallTree("game");
  WriteGameKey("Zarvo", game_, scratch_.Path("game"));

  Start("UNINSTALL=" + game_);
  // With no Uninstall key there is no display name, so the window title is the suffix alone.
  ExpectConfirmation(game_ + " Uninstaller", kTitleSuffix, scratch_.Path("game"));
  ASSERT_EQ(ui_.Press(game_ + " Uninstaller", "yes"), 0);
  FinishAtCompletion();

  EXPECT_FALSE(scratch_.Exists("game"));
  // The game's key goes only after the "Uninstall" key did.
  EXPECT_TRUE(KeyExists(GameKey("Zarvo", game_)));
}

class MissingGameKeyTest : public UninstallerE2ETest, public ::testing::WithParamInterface<bool> {};

TEST_P(MissingGameKeyTest, OffersToRemoveTheListEntryOnly) {
  const bool answer_yes = GetParam();
  MakeInstallTree("game");
  // Only the Uninstall key is written; there is no game key and so no DestDir pointing at the
  // tree.
  WriteUninstallKey("Zarvo", game_, "Orphan Game");

  Start("UNINSTALL=" + game_);
  const UiWindow box = ui_.ReadDialog(kNotFoundCaption);
  ASSERT_TRUE(box.found()) << Describe(box);
  EXPECT_EQ(box.StaticTexts(), std::vector<std::string>{NotFoundText(game_)});
  const std::string first_title = "Zarvo Uninstaller";
  // Behind the not-found box, the main window is matched by its class and by the title "Zarvo
  // Uninstaller", not by a display name.
  const UiWindow main = ui_.Read(kMainClass, &first_title);
  EXPECT_TRUE(main.found()) << Describe(main);
  ASSERT_EQ(ui_.Press(kNotFoundCaption, answer_yes ? "yes" : "no"), 0);
  EXPECT_EQ(WaitForExit(), 0);

  // The Uninstall key remains exactly when the answer was "no".
  EXPECT_EQ(KeyExists(UninstallKey("Zarvo", game_)), !answer_yes);
  // The tree stays whole with either answer.
  EXPECT_EQ(ListTree(scratch_.Path("game")).size(), static_cast<size_t>(kInstallTreeEntries));
}

// The name generator turns true and false into the suffixes "Yes" and "No".
INSTANTIATE_TEST_SUITE_P(Answers, MissingGameKeyTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Yes" : "No"; });

struct DestDirCase {
  const char* name;
  const char* type;   // reg type, or null for no value at all
  // The REG_DWORD case ignores this field and writes the number 1.
  const char* value;  // "%s" is the install tree
};

class UnusableInstallFolderTest : public UninstallerE2ETest, public ::testing::WithParamInterface<DestDirCase> {};

TEST_P(UnusableInstallFolderTest, EndsQuietlyWithoutLookingFurther) {
  const DestDirCase& c = GetParam();
  MakeInstallTree("game");
  ASSERT_TRUE(scratch_.MakeFile("desktop\\game.lnk"));
  const std::string key = GameKey("Zarvo", game_);
  // The "Missing" case writes the key with only an unrelated value, so the key exists but DestDir
  // does not.
  if (c.type == nullptr) {
    WriteString(key, "Other", "x");
  } else if (std::string(c.type) == "REG_DWORD") {
    // RegAddDword does not go through WriteString, so the key is recorded here for TearDown to
    // delete.
    written_keys_.push_back(key);
    ASSERT_TRUE(RegAddDword(key, "DestDir", 1));
  } else {
    std::string value = c.value;
    // "MultiString" stores the real tree path, so only the value's type makes it unusable.
    if (value.find("%s") != std::string::npos) value.replace(value.find("%s"), 2, scratch_.Path("game"));
    WriteString(key, "DestDir", value, c.type);
  }
  WriteUninstallKey("Zarvo", game_, "Quiet Game", scratch_.Path("desktop\\game.lnk"));

  Start("UNINSTALL=" + game_);
  // Nobody presses anything, so the program must end by itself within the exit timeout.
  EXPECT_EQ(WaitForExit(), 0) << "the program waited for an answer";

  EXPECT_EQ(ListTree(scratch_.Path("game")).size(), static_cast<size_t>(kInstallTreeEntries));
  // The shortcut is the GameURLIcon of the Uninstall entry; it still existing shows that entry was
  // not read.
  EXPECT_TRUE(scratch_.Exists("desktop\\game.lnk")) << "the display entry is never read";
  EXPECT_TRUE(KeyExists(key));
  EXPECT_TRUE(KeyExists(UninstallKey("Zarvo", game_)));
}

INSTANTIATE_TEST_SUITE_P(Values, UnusableInstallFolderTest,
                         ::testing::Values(DestDirCase{"Missing", nullptr, nullptr},
                                           DestDirCase{"Empty", "REG_SZ", ""},
                                           DestDirCase{"NotAString", "REG_DWORD", nullptr},
                                           DestDirCase{"MultiString", "REG_MULTI_SZ", "%s"}),
                         [](const ::testing::TestParamInfo<DestDirCase>& info) { return info.param.name; });

class CommandLineTest : public UninstallerE2ETest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CommandLineTest, ACommandThatNamesNoGameEndsWithoutAWindow) {
  // "%p" stands for a publisher whose own key holds an install folder: an empty game name
  // must not make the publisher's key the game's.
  const std::string publisher = "E2EPub" + suffix_;
  std::string arguments = GetParam();
  // For example, "UNINSTALL=%p," becomes "UNINSTALL=E2EPub<suffix>," with an empty game. Joined
  // naively, that names "HKLM\Software\E2EPub<suffix>\", the key written below that really holds a
  // DestDir.
  if (arguments.find("%p") != std::string::npos) arguments.replace(arguments.find("%p"), 2, publisher);
  MakeInstallTree("game");
  // WriteString records the key, so TearDown removes it afterwards.
  WriteString("HKLM\\Software\\" + publisher, "DestDir", scratch_.Path("game"));

  Start(arguments);
  EXPECT_EQ(WaitForExit(), 0) << "the program waited for an answer";

  EXPECT_EQ(ListTree(scratch_.Path("game")).size(), static_cast<size_t>(kInstallTreeEntries));
  // The publisher's key survives together with the tree it points at.
  EXPECT_TRUE(KeyExists("HKLM\\Software\\" + publisher));
}

// The cases are: no arguments, a prefix with nothing after it in either case, the prefix without
// "=", an unknown word, a publisher with an empty game, and an empty publisher.
INSTANTIATE_TEST_SUITE_P(Arguments, CommandLineTest,
                         ::testing::Values("", "UNINSTALL=", "uninstall=", "UNINSTALL", "REMOVE=Game",
                                           "UNINSTALL=%p,", "UNINSTALL=,%p"));

TEST_F(UninstallerE2ETest, RemovesAFolderLinkWithoutEnteringIt) {
  // The link is made by the host's ln, so there must be a host shell.
  if (!CHostShell::Available()) GTEST_SKIP() << "folder links are made by the host under Wine";
  MakeInstallTree("game");
  ASSERT_TRUE(scratch_.MakeFile("outside\\keep.txt"));
  ASSERT_TRUE(scratch_.MakeFile("outside\\nested\\keep.dat", "x", FILE_ATTRIBUTE_READONLY));
  // "outside" holds a read-only file in a subfolder, so a deletion that followed the link would
  // have work to do there.
  ASSERT_EQ(CHostShell::Run("ln -s " + CHostShell::Quote(CHostShell::UnixPath(scratch_.Path("outside"))) + " " +
                            CHostShell::Quote(CHostShell::UnixPath(scratch_.Path("game")) + "/saves")),
            0);
  const DWORD link_attributes = AttributesOf(scratch_.Path("game\\saves"));
  // Wine must report game\saves as a folder that is a reparse point; otherwise the program would
  // treat it as an ordinary folder and the test would not cover links.
  ASSERT_EQ(link_attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT),
            static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
  WriteGameKey("Zarvo", game_, scratch_.Path("game"));
  WriteUninstallKey("Zarvo", game_, "Link Game");

  Start("UNINSTALL=" + game_);
  ExpectConfirmation(game_ + " Uninstaller", "Link Game" + kTitleSuffix, scratch_.Path("game"));
  ASSERT_EQ(ui_.Press(game_ + " Uninstaller", "yes"), 0);
  // Wine cannot remove a folder link from a program (Windows can): the link stays, and with
  // it the folder, and the player is told so.
  const UiWindow main = FinishWithEntriesLeft(scratch_.Path("game"));

  ASSERT_NE(main.Progress(), nullptr);
  // That gives eight tree entries plus the link itself, which is 9. Nothing inside "outside" is
  // counted.
  EXPECT_EQ(main.Progress()->position, kInstallTreeEntries + 1) << "the link counts as one entry";
  EXPECT_EQ(ListTree(scratch_.Path("outside")),
            (std::vector<std::string>{"keep.txt", "nested", "nested\\keep.dat"}));
  // Only the link remains in the install folder, and the three entries in "outside" are untouched.
  EXPECT_EQ(ListTree(scratch_.Path("game")), std::vector<std::string>{"saves"});
}

TEST_F(UninstallerE2ETest, DeletesEntriesBeyondTheClassicPathLimit) {
  std::string deep = "game";
  while (scratch_.Path(deep).size() < 300) deep += "\\" + std::string(40, 'd');
  ASSERT_TRUE(scratch_.MakeFile(deep + "\\deep_file.dat"));
  ASSERT_TRUE(scratch_.MakeFile("game\\top.dat"));
  // Each pass of the loop adds 41 characters until the folder path is at least 300 characters
  // long. The file's full path is therefore well beyond the 260-character MAX_PATH.
  ASSERT_GT(scratch_.Path(deep + "\\deep_file.dat").size(), 300u);
  WriteGameKey("Zarvo", game_, scratch_.Path("game"));
  WriteUninstallKey("Zarvo", game_, "Deep Game");

  Start("UNINSTALL=" + game_);
  ExpectConfirmation(game_ + " Uninstaller", "Deep Game" + kTitleSuffix, scratch_.Path("game"));
  ASSERT_EQ(ui_.Press(game_ + " Uninstaller", "yes"), 0);
  FinishAtCompletion();

  EXPECT_FALSE(scratch_.Exists("game")) << "left: " << testing::PrintToString(ListTree(scratch_.Path("game")));
}

// The program list may start the program in the game's folder, which is then its current
// folder: the tree is emptied all the same.
// A process's current folder cannot be removed, so the program leaves the one it started in.
TEST_F(UninstallerE2ETest, RemovesTheFolderItWasStartedIn) {
  MakeInstallTree("game");
  WriteGameKey("Zarvo", game_, scratch_.Path("game"));
  WriteUninstallKey("Zarvo", game_, "Current Game");

  // The second argument is the working directory of the started program.
  Start("UNINSTALL=" + game_, scratch_.Path("game"));
  ExpectConfirmation(game_ + " Uninstaller", "Current Game" + kTitleSuffix, scratch_.Path("game"));
  ASSERT_EQ(ui_.Press(game_ + " Uninstaller", "yes"), 0);
  const UiWindow main = FinishAtCompletion();

  ASSERT_NE(main.Progress(), nullptr);
  EXPECT_EQ(main.Progress()->position, kInstallTreeEntries);
  EXPECT_FALSE(scratch_.Exists("game")) << testing::PrintToString(ListTree(scratch_.Path("game")));
}

// Relative paths would name whatever lies below the folder the program was started in; the
// program says so rather than report the game removed.
TEST_F(UninstallerE2ETest, LeavesRelativePathsAloneButRemovesTheEntry) {
  MakeInstallTree("relgame");
  ASSERT_TRUE(scratch_.MakeFile("relicon.lnk"));
  // Both DestDir and the icon path are relative.
  WriteGameKey("Zarvo", game_, "relgame");
  WriteUninstallKey("Zarvo", game_, "Relative Game", "relicon.lnk");

  // The program starts in the scratch folder, where "relgame" and "relicon.lnk" really exist, so
  // following the relative paths would find real files.
  Start("UNINSTALL=" + game_, scratch_.Path());
  ExpectConfirmation(game_ + " Uninstaller", "Relative Game" + kTitleSuffix, "relgame");
  ASSERT_EQ(ui_.Press(game_ + " Uninstaller", "yes"), 0);
  UiWindow main;
  // The box names the folder as stored ("relgame") with the reason kReasonNotAbsolute, and main
  // receives the window that was behind it.
  AcceptFolderLeft("relgame", kReasonNotAbsolute, &main);

  EXPECT_EQ(ListTree(scratch_.Path("relgame")).size(), static_cast<size_t>(kInstallTreeEntries));
  // A relative icon path is not deleted either, unlike the absolute icon paths in the tests above.
  EXPECT_TRUE(scratch_.Exists("relicon.lnk"));
  ASSERT_NE(main.Progress(), nullptr);
  // Nothing was counted, because the walk never started.
  EXPECT_EQ(main.Progress()->position, 0);
  EXPECT_FALSE(KeyExists(GameKey("Zarvo", game_)));
  // Both keys are removed even though the folder stayed.
  EXPECT_FALSE(KeyExists(UninstallKey("Zarvo", game_)));
}

// A tree big enough that deleting it takes seconds; the status window is read and
// photographed while it goes. The window is updated at a steady pace, so the label and the
// bar move together.
TEST_F(UninstallerE2ETest, StatusWindowShowsEachFileWhileDeleting) {
  constexpr int kFolders = 40;
  constexpr int kFilesPerFolder = 100;
  std::vector<std::string> names;
  for (int folder = 0; folder < kFolders; ++folder) {
    for (int file = 0; file < kFilesPerFolder; ++file) {
      const std::string name = "part" + std::to_string(folder) + "_" + std::to_string(file) + ".dat";
      ASSERT_TRUE(scratch_.MakeFile("game\\folder" + std::to_string(folder) + "\\" + name));
      names.push_back(name);
    }
  }
  // There are 4000 files plus 40 folders, so 40 × (100 + 1) = 4040 entries. The "game" folder
  // itself is not counted.
  const long entries = kFolders * (kFilesPerFolder + 1);
  const std::string display_name = u8"대용량 게임 " + suffix_;
  WriteGameKey("Zarvo", game_, scratch_.Path("game"));
  WriteUninstallKey("Zarvo", game_, display_name);
  // Under Wine without a window manager, Wine draws the window frames itself.
  const bool host = CHostShell::Available();
  // The setting is written only when a host shell is available. It is deleted again when frames
  // goes out of scope at the end of the test.
  CWineSetting frames("HKCU\\Software\\Wine\\X11 Driver", "Decorated", "N", host);

  Start("UNINSTALL=" + game_);
  ExpectConfirmation(game_ + " Uninstaller", display_name + kTitleSuffix, scratch_.Path("game"));
  ASSERT_EQ(ui_.Press(game_ + " Uninstaller", "yes"), 0);

  // The window is read once its bar has reached 50, well before the end.
  const UiWindow early = ui_.ReadWhenProgressReaches(kMainClass, 50);
  ASSERT_TRUE(early.found()) << Describe(early);
  ASSERT_NE(early.Progress(), nullptr);
  // If the bar had already reached 4040, the window was read after the deletion and says nothing
  // about it in progress.
  EXPECT_LT(early.Progress()->position, entries) << "the deletion was over before it could be watched";
  EXPECT_NE(std::find(names.begin(), names.end(), early.Text(kFileLabel)), names.end())
      << "file label: " << early.Text(kFileLabel);
  EXPECT_EQ(early.Text(kItemLabel), kDeletingLabel);
  if (host) {
    const std::string shot = Narrow(OwnDirectory()) + "screenshots\\uninstaller-status.png";
    // The call fails harmlessly if the folder already exists.
    CreateDirectoryW(Widen(Narrow(OwnDirectory()) + "screenshots").c_str(), nullptr);
    char crop[96];
    // This is import's geometry, width x height + left + top, e.g. "400x150+120+80". Four longs
    // fit easily in 96 bytes.
    std::snprintf(crop, sizeof(crop), "%ldx%ld+%ld+%ld", early.width, early.height, early.x, early.y);
    EXPECT_EQ(CHostShell::Run("import -window root -crop " + std::string(crop) + " +repage " +
                              CHostShell::Quote(CHostShell::UnixPath(shot))),
              0)
        << "the screenshot tool (ImageMagick's import) failed";
  }
  // The window cannot be closed while the program runs.
  EXPECT_EQ(ui_.Close(kMainClass), 0);
  // The test waits for 100 more entries and then checks that the label has moved on with them.
  const UiWindow later = ui_.ReadWhenProgressReaches(kMainClass, early.Progress()->position + 100);
  ASSERT_TRUE(later.found()) << Describe(later);
  EXPECT_NE(later.Text(kFileLabel), early.Text(kFileLabel)) << "the file label follows the deletion";

  const UiWindow done = FinishAtCompletion();
  ASSERT_NE(done.Progress(), nullptr);
  EXPECT_EQ(done.Progress()->position, entries);
  // At the end both the range and the position equal the 4040 entries.
  EXPECT_EQ(done.Progress()->high, entries);
  EXPECT_FALSE(scratch_.Exists("game"));
}

}  // namespace
}  // namespace zve2e
