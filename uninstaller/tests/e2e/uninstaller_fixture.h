// The fixture of the uninstaller's end-to-end tests: the program's texts, a game's registry
// entries written with the system's reg tool, install trees in a scratch folder, and the
// program started and driven through its windows by zv_uidriver.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "e2e_support.h"
#include "ui_driver_client.h"
#include "uninstaller_ui_texts.h"

namespace zve2e {

constexpr DWORD kExitTimeoutMs = 30000;

inline std::string Describe(const UiWindow& window) { return "helper said:\n" + window.output; }

class UninstallerE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    suffix_ = std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++counter);
    game_ = "E2EGame" + suffix_;
    ASSERT_TRUE(PathExists(Narrow(OwnDirectory()) + "ZVUninst18.exe"));
    ASSERT_TRUE(PathExists(Narrow(OwnDirectory()) + "zv_uidriver.exe"));
  }

  void TearDown() override {
    uninstaller_.Terminate();
    for (const std::string& key : written_keys_) RegDeleteTree(key);
  }

  static std::string GameKey(const std::string& publisher, const std::string& game) {
    return "HKLM\\Software\\" + publisher + "\\" + game;
  }
  static std::string UninstallKey(const std::string& publisher, const std::string& game) {
    return "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + publisher + " " + game;
  }
  static bool KeyExists(const std::string& key) { return LocalMachineKeyExists(key.substr(5)); }

  void WriteString(const std::string& key, const std::string& name, const std::string& value,
                   const char* type = "REG_SZ") {
    written_keys_.push_back(key);
    ASSERT_TRUE(RegAddString(key, name, value, type)) << key << " " << name;
  }
  void WriteGameKey(const std::string& publisher, const std::string& game, const std::string& install_folder) {
    WriteString(GameKey(publisher, game), "DestDir", install_folder);
  }
  void WriteUninstallKey(const std::string& publisher, const std::string& game, const std::string& display_name,
                         const std::string& icon_path = std::string()) {
    WriteString(UninstallKey(publisher, game), "DisplayName", display_name);
    if (!icon_path.empty()) WriteString(UninstallKey(publisher, game), "GameURLIcon", icon_path);
  }

  // An install tree of eight entries in scratch_ below relative; returns its file names.
  std::vector<std::string> MakeInstallTree(const std::string& relative) {
    EXPECT_TRUE(scratch_.MakeFile(relative + "\\game.exe"));
    EXPECT_TRUE(scratch_.MakeFile(relative + "\\readme & notes.txt"));
    EXPECT_TRUE(scratch_.MakeFile(relative + "\\data\\a.pak"));
    EXPECT_TRUE(scratch_.MakeFile(relative + "\\data\\b.pak", "locked", FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(scratch_.MakeFile(relative + "\\data\\maps\\m1.map"));
    EXPECT_TRUE(scratch_.MakeFolder(relative + "\\empty"));
    EXPECT_NE(AttributesOf(scratch_.Path(relative + "\\data\\b.pak")) & FILE_ATTRIBUTE_READONLY, 0u);
    return {"game.exe", "readme & notes.txt", "a.pak", "b.pak", "m1.map"};
  }
  static constexpr long kInstallTreeEntries = 8;

  void Start(const std::string& arguments, const std::string& directory = std::string()) {
    const std::wstring command = QuoteArgument(OwnDirectory() + L"ZVUninst18.exe") + L" " + Widen(arguments);
    ASSERT_TRUE(uninstaller_.Start(command, Widen(directory)));
    ui_ = CUiDriver(uninstaller_.pid());
  }

  long WaitForExit() { return uninstaller_.Wait(kExitTimeoutMs); }

  // Reads the confirmation box and the main window behind it.
  void ExpectConfirmation(const std::string& title, const std::string& window_title,
                          const std::string& install_folder) {
    const UiWindow box = ui_.ReadDialog(title);
    ASSERT_TRUE(box.found()) << Describe(box);
    EXPECT_EQ(box.StaticTexts(), std::vector<std::string>{kConfirmText});
    const UiWindow main = ui_.Read(kMainClass, nullptr);
    ASSERT_TRUE(main.found()) << Describe(main);
    EXPECT_EQ(main.title, window_title);
    EXPECT_EQ(main.Text(kItemLabel), kDeletingLabel);
    EXPECT_EQ(main.Text(kFolderLabel), install_folder);
    EXPECT_EQ(main.Text(kFileLabel), kSearchingLabel);
  }

  // Waits for the box that says which folder was left in place and why, reads the main
  // window behind it (when main is given), confirms, and checks the program ends with 0.
  void AcceptFolderLeft(const std::string& folder, const std::string& reason, UiWindow* main = nullptr) {
    const UiWindow box = ui_.ReadDialog(kFolderLeftCaption, 60000);
    ASSERT_TRUE(box.found()) << Describe(box);
    EXPECT_EQ(box.StaticTexts(), std::vector<std::string>{FolderLeftText(folder, reason)});
    if (main != nullptr) {
      *main = ui_.Read(kMainClass, nullptr);
      EXPECT_TRUE(main->found()) << Describe(*main);
    }
    EXPECT_EQ(ui_.Press(kFolderLeftCaption, "ok"), 0);
    EXPECT_EQ(WaitForExit(), 0);
  }

  // Waits for the completion box, reads the main window behind it, confirms, and checks the
  // program ends with 0. Returns the main window as it was.
  UiWindow FinishAtCompletion() {
    const UiWindow box = ui_.ReadDialog(kDoneCaption, 60000);
    EXPECT_TRUE(box.found()) << Describe(box);
    EXPECT_EQ(box.StaticTexts(), std::vector<std::string>{kDoneText});
    const UiWindow main = ui_.Read(kMainClass, nullptr);
    EXPECT_TRUE(main.found()) << Describe(main);
    EXPECT_EQ(ui_.Press(kDoneCaption, "ok"), 0);
    EXPECT_EQ(WaitForExit(), 0);
    return main;
  }

  // The end when entries could not be deleted: the box names the folder they keep.
  UiWindow FinishWithEntriesLeft(const std::string& folder) {
    const UiWindow box = ui_.ReadDialog(kEntriesLeftCaption, 60000);
    EXPECT_TRUE(box.found()) << Describe(box);
    EXPECT_EQ(box.StaticTexts(), std::vector<std::string>{EntriesLeftText(folder)});
    const UiWindow main = ui_.Read(kMainClass, nullptr);
    EXPECT_TRUE(main.found()) << Describe(main);
    EXPECT_EQ(ui_.Press(kEntriesLeftCaption, "ok"), 0);
    EXPECT_EQ(WaitForExit(), 0);
    return main;
  }

  std::string suffix_;
  std::string game_;
  CScratchFolder scratch_{"zv_uninst_e2e"};
  CChildProcess uninstaller_;
  CUiDriver ui_{0};
  std::vector<std::string> written_keys_;
};

}  // namespace zve2e
