// The update-information script parser: keys, groups and file lists, errors with their
// line numbers, and the process-wide values.
#include "sentence_parse.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "hash_decrypt.h"
#include "script_test_support.h"

namespace {

using zvscripttest::FeedScript;

const char kHeader[] = "[ZarvoUpdateFile]\n";

class SentenceParseTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetScriptSettingsForTesting(); }
  void TearDown() override { ResetScriptSettingsForTesting(); }
};

std::string Message(ScriptParseError error) { return GetScriptParseErrorMessage(error); }

TEST_F(SentenceParseTest, StartsWithTheDefaults) {
  CSentenceParse parser;
  EXPECT_FALSE(parser.header_seen);
  EXPECT_EQ(parser.last_key_id, 0);
  EXPECT_EQ(parser.line_number, 0);
  EXPECT_EQ(parser.back_color, 0x00EAEAEBu);
  EXPECT_EQ(parser.text_color, 0u);
  EXPECT_EQ(parser.line_color, 0x00D4CFD0u);
  EXPECT_EQ(parser.disabled_text_color, 0x00C4C4C4u);
  EXPECT_EQ(parser.text_rect.left, 0);
  EXPECT_EQ(parser.text_rect.top, 0);
  EXPECT_EQ(parser.text_rect.right, 430);
  EXPECT_EQ(parser.text_rect.bottom, 120);
  EXPECT_FALSE(parser.in_group);

  const ZVScriptSettings& settings = GetScriptSettings();
  EXPECT_STREQ(settings.root_prog_folder, "Zarvo\\");
  EXPECT_STREQ(settings.uninst_display_name, "자르보");
  EXPECT_FALSE(settings.is_url_shortcut);
  EXPECT_EQ(settings.show_def_start_page_set, 1);
  EXPECT_FALSE(settings.install_parameter);
}

TEST_F(SentenceParseTest, EveryTextKeySetsItsFieldAndLastKeyId) {
  using Field = std::function<std::string(const CSentenceParse&)>;
  struct Case {
    const char* line;
    int32_t id;
    Field field;
    const char* expected;
  } cases[] = {
      {"ProgramName  Zarvo Game ", 2, [](const CSentenceParse& p) { return p.program_name; }, "Zarvo Game"},
      {"BaseClientFolder Games\\Zarvo", 3, [](const CSentenceParse& p) { return p.base_client_folder; },
       "Games\\Zarvo"},
      {"DisplayName 자르보 게임", 4, [](const CSentenceParse& p) { return p.display_name; }, "자르보 게임"},
      {"FullInstallFileURL http://cdn/full.exe", 5,
       [](const CSentenceParse& p) { return p.full_install_file_url; }, "http://cdn/full.exe"},
      {"FullInstallFileHash AbCdEf", 6, [](const CSentenceParse& p) { return p.full_install_file_hash; },
       "AbCdEf"},
      {"UpdateBaseURL http://patch/u/", 7, [](const CSentenceParse& p) { return p.update_base_url; },
       "http://patch/u/"},
      {"ExtraBaseURL http://patch/x/", 8, [](const CSentenceParse& p) { return p.extra_base_url; },
       "http://patch/x/"},
      {"WizardBackImageURL http://img/bg.bmp", 15, [](const CSentenceParse& p) { return p.back_image_url; },
       "http://img/bg.bmp"},
      {"WizardFile http://patch/ZVWizard24.zip", 16, [](const CSentenceParse& p) { return p.wizard_file_url; },
       "http://patch/ZVWizard24.zip"},
      {"WizardVersion 1. 0. 2. 3", 17, [](const CSentenceParse& p) { return p.wizard_version; }, "1. 0. 2. 3"},
      {"RootProgFolder ZarvoGames", 20, [](const CSentenceParse& p) { return p.root_prog_folder; },
       "ZarvoGames\\"},
      {"UninstDisplayName Zarvo Uninstall", 21,
       [](const CSentenceParse& p) { return p.uninst_display_name; }, "Zarvo Uninstall"},
      {"IconFileName game.ico", 22, [](const CSentenceParse&) { return GetScriptSettings().icon_file_name; },
       "game.ico"},
      {"IconName Zarvo", 23, [](const CSentenceParse&) { return GetScriptSettings().icon_name; }, "Zarvo"},
      {"IconTarget http://zarvo/", 24, [](const CSentenceParse&) { return GetScriptSettings().icon_target; },
       "http://zarvo/"},
      {"IconDesc Play now", 25, [](const CSentenceParse&) { return GetScriptSettings().icon_desc; }, "Play now"},
      {"ExtraIconFileURL http://x/i.ico", 28, [](const CSentenceParse& p) { return p.extra_icon_file_url; },
       "http://x/i.ico"},
      {"ExtraIconFileName i.ico", 29, [](const CSentenceParse& p) { return p.extra_icon_file_name; }, "i.ico"},
      {"ExtraIconURL http://x/", 30, [](const CSentenceParse& p) { return p.extra_icon_url; }, "http://x/"},
      {"ExtraIconDesc Extra", 31, [](const CSentenceParse& p) { return p.extra_icon_desc; }, "Extra"},
      {"ExtraIconVersion 3", 32, [](const CSentenceParse& p) { return p.extra_icon_version; }, "3"},
      // Keys in any letter case; a value is cut at ';'.
      {"wizardfile http://patch/a.zip;mirror", 16, [](const CSentenceParse& p) { return p.wizard_file_url; },
       "http://patch/a.zip"},
      // A key without a value is its own value.
      {"WizardVersion", 17, [](const CSentenceParse& p) { return p.wizard_version; }, "WizardVersion"},
  };
  for (const Case& c : cases) {
    ResetScriptSettingsForTesting();
    CSentenceParse parser;
    ASSERT_EQ(FeedScript(&parser, std::string(kHeader) + c.line + "\n"), 0) << c.line << parser.error_text;
    EXPECT_EQ(c.field(parser), c.expected) << c.line;
    EXPECT_EQ(parser.last_key_id, c.id) << c.line;
  }
}

TEST_F(SentenceParseTest, ProgramNameFillsOnlyEmptyFolderAndDisplayName) {
  CSentenceParse parser;
  ASSERT_EQ(FeedScript(&parser, std::string(kHeader) + "ProgramName First\nDisplayName Shown\nProgramName Second\n"), 0);
  EXPECT_EQ(parser.program_name, "Second");
  EXPECT_EQ(parser.base_client_folder, "First");
  EXPECT_EQ(parser.display_name, "Shown");
}

TEST_F(SentenceParseTest, NumberKeys) {
  CSentenceParse parser;
  ASSERT_EQ(FeedScript(&parser, std::string(kHeader) +
                                    "MinUpdateVersion 3\n"
                                    "ExtraFileList 12x\n"
                                    "UpdateFileList 7\n"
                                    "UpdateFileList 9\n"
                                    "UpdateFileList 4\n"
                                    "ShowDefStartPageSet 0\n",
                       9),
            0)
      << parser.error_text;
  EXPECT_EQ(parser.min_update_version, 3);
  EXPECT_EQ(parser.extra_list_version, 12);
  EXPECT_EQ(parser.update_list_version, 4);
  EXPECT_EQ(parser.highest_update_list_version, 9);
  EXPECT_TRUE(parser.has_current_update_list);
  EXPECT_EQ(parser.last_key_id, SKI_SHOW_DEF_START_PAGE_SET);
  EXPECT_EQ(GetScriptSettings().show_def_start_page_set, 0);

  CSentenceParse other;
  ASSERT_EQ(FeedScript(&other, std::string(kHeader) + "UpdateFileList 7\n", 8), 0);
  EXPECT_FALSE(other.has_current_update_list);
  // MinUpdateVersion sets no key id.
  ASSERT_EQ(FeedScript(&other, "MinUpdateVersion 1\n"), 0);
  EXPECT_EQ(other.last_key_id, SKI_UPDATE_FILE_LIST);
}

TEST_F(SentenceParseTest, BooleanKeysOnlyEverTurnOn) {
  CSentenceParse parser;
  ASSERT_EQ(FeedScript(&parser, std::string(kHeader) + "EXEZipFile no\nInstallParameter 0\nIsURLShortCut true\n"), 0);
  EXPECT_FALSE(parser.install_file_is_exe_zip);
  EXPECT_FALSE(parser.install_parameter);
  EXPECT_FALSE(GetScriptSettings().is_url_shortcut);

  ASSERT_EQ(FeedScript(&parser, "EXEZipFile YES\nInstallParam 1\nIsURLShortCut yes\n"), 0);
  EXPECT_TRUE(parser.install_file_is_exe_zip);
  EXPECT_TRUE(parser.install_parameter);
  EXPECT_TRUE(GetScriptSettings().install_parameter);
  EXPECT_TRUE(GetScriptSettings().is_url_shortcut);
  EXPECT_EQ(parser.last_key_id, SKI_IS_URL_SHORTCUT);

  ASSERT_EQ(FeedScript(&parser, "EXEZipFile no\nInstallParameter no\n"), 0);
  EXPECT_TRUE(parser.install_file_is_exe_zip);
  EXPECT_TRUE(parser.install_parameter);
  EXPECT_EQ(parser.last_key_id, SKI_INSTALL_PARAMETER);
}

TEST_F(SentenceParseTest, ColourKeys) {
  CSentenceParse parser;
  ASSERT_EQ(FeedScript(&parser, std::string(kHeader) +
                                    "WizardBackColor 0000FF\n"
                                    "WizardText ff0000\n"
                                    "WizardLineColor 00ff00\n"
                                    "WizardDisableTextColor 808080\n"),
            0);
  EXPECT_EQ(parser.back_color, 0x00FF0000u);
  EXPECT_EQ(parser.text_color, 0x000000FFu);
  EXPECT_EQ(parser.line_color, 0x0000FF00u);
  EXPECT_EQ(parser.disabled_text_color, 0x00808080u);
  EXPECT_EQ(parser.last_key_id, SKI_WIZARD_DISABLE_TEXT_COLOR);

  // Too short to be a colour: accepted, the earlier colour stays.
  ASSERT_EQ(FeedScript(&parser, "WizardBackColor FFF\nWizardText\n"), 0);
  EXPECT_EQ(parser.back_color, 0x00FF0000u);
  EXPECT_EQ(parser.last_key_id, SKI_WIZARD_TEXT);
  // "WizardText" is its own value: only its "a" and "d" are hex digits.
  EXPECT_EQ(parser.text_color, 0x000D0A00u);
}

TEST_F(SentenceParseTest, WizardFileHashIsStoredDeciphered) {
  std::string seen;
  CSentenceParse parser([&seen](const std::string& enciphered, std::string* digest) {
    seen = enciphered;
    if (enciphered != "R29vZA==") return false;
    *digest = "0123456789ABCDEF0123456789ABCDEF01234567";
    return true;
  });
  ASSERT_EQ(FeedScript(&parser, std::string(kHeader) + "WizardFileHash   R29vZA==  \n"), 0);
  EXPECT_EQ(seen, "R29vZA==");
  EXPECT_EQ(parser.wizard_file_hash, "0123456789ABCDEF0123456789ABCDEF01234567");
  EXPECT_EQ(parser.last_key_id, SKI_WIZARD_FILE_HASH);

  // A digest that does not decipher stays a digest, one that never matches.
  ASSERT_EQ(FeedScript(&parser, "WizardFileHash broken\n"), 0);
  EXPECT_EQ(parser.wizard_file_hash, kUndecipherableDigest);

  CSentenceParse without_decipher(nullptr);
  ASSERT_EQ(FeedScript(&without_decipher, std::string(kHeader) + "WizardFileHash R29vZA==\n"), 0);
  EXPECT_EQ(without_decipher.wizard_file_hash, kUndecipherableDigest);
}

TEST_F(SentenceParseTest, WizardFileHashUsesTheHashListCipherByDefault) {
  // SHA-1 of "abc", enciphered with:
  //   openssl enc -aes-128-cbc -base64 -K <hex of the default key> -iv <hex of the default vector>
  CSentenceParse parser;
  ASSERT_EQ(FeedScript(&parser, std::string(kHeader) + "WizardFileHash /s8bh6Pq81wzBw2Uqr3d+9iwIxyax5lGC72zKnFWuO0=\n"), 0);
  EXPECT_EQ(parser.wizard_file_hash, "A9993E364706816ABA3E25717850C26C9CD0D89D");
  ASSERT_EQ(FeedScript(&parser, "WizardFileHash R29vZA==\n"), 0);
  EXPECT_EQ(parser.wizard_file_hash, kUndecipherableDigest);
}

TEST_F(SentenceParseTest, RejectedLinesNameTheirPhysicalLineAndMessage) {
  struct Case {
    const char* script;
    int line;
    ScriptParseError error;
  } cases[] = {
      {"ProgramName Game\n[ZarvoUpdateFile]\n", 1, SPE_NOT_UPDATE_SCRIPT},
      {"\n; comment first\n\r\nWizardFile x\n", 4, SPE_NOT_UPDATE_SCRIPT},
      {"[ZarvoUpdateFile]\nProgramName Game\n{\n", 3, SPE_BAD_GROUP_OPEN},
      {"[ZarvoUpdateFile]\n}\n", 2, SPE_BAD_GROUP_CLOSE},
      {"[ZarvoUpdateFile]\nDeleteFileList\n{\n}\n}\n", 5, SPE_BAD_GROUP_CLOSE},
      {"[ZarvoUpdateFile]\nUpdateFileList\n", 2, SPE_MISSING_VERSION},
      {"[ZarvoUpdateFile]\nUpdateFileList ;5\n", 2, SPE_MISSING_VERSION},
      {"[ZarvoUpdateFile]\nExtraFileList v2\n", 2, SPE_MISSING_VERSION},
      {"[ZarvoUpdateFile]\n\n\nMinUpdateVersion -1\n", 4, SPE_MISSING_VERSION},
      {"[ZarvoUpdateFile]\r\n; a comment\r\n\r\nNoSuchKey 1\r\n", 4, SPE_UNKNOWN_SYNTAX},
      {"[ZarvoUpdateFile]\nInstallFileList\n{\na.dll\n}\nb.dll\n", 6, SPE_UNKNOWN_SYNTAX},
      // A key line inside a group changes the last key, so the group cannot be closed.
      {"[ZarvoUpdateFile]\nUpdateFileList 3\n{\nWizardVersion 2\n}\n", 5, SPE_BAD_GROUP_CLOSE},
  };
  for (const Case& c : cases) {
    CSentenceParse parser;
    EXPECT_EQ(FeedScript(&parser, c.script), c.line) << c.script;
    EXPECT_EQ(parser.error, c.error) << c.script;
    EXPECT_EQ(parser.line_number, c.line) << c.script;
    EXPECT_EQ(parser.error_text, "Line " + std::to_string(c.line) + " : " + Message(c.error)) << c.script;
  }
}

TEST_F(SentenceParseTest, NullLineIsRejectedAndCounted) {
  CSentenceParse parser;
  ASSERT_TRUE(parser.ParseLine("[ZarvoUpdateFile]\n", 0, nullptr));
  EXPECT_FALSE(parser.ParseLine(nullptr, 0, nullptr));
  EXPECT_EQ(parser.error, SPE_NULL_LINE);
  EXPECT_EQ(parser.error_text, "Line 2 : " + Message(SPE_NULL_LINE));
}

TEST_F(SentenceParseTest, MessagesAreInTheProgramsCodePage) {
#ifdef _WIN32
  const char expected[] = "\x4E\x55\x4C\x4C\x20\xBD\xBA\xC6\xAE\xB8\xB5";  // CP949
#else
  const char expected[] = "\x4E\x55\x4C\x4C\x20\xEC\x8A\xA4\xED\x8A\xB8\xEB\xA7\x81";  // UTF-8
#endif
  EXPECT_EQ(Message(SPE_NULL_LINE), expected);
  EXPECT_EQ(Message(SPE_UNKNOWN_SYNTAX), "알 수 없는 구문오류");
  EXPECT_EQ(Message(SPE_BAD_GROUP_OPEN), "잘못된 그룹 개행문자");
  EXPECT_EQ(Message(SPE_BAD_GROUP_CLOSE), "잘못된 그룹 종결문자");
  EXPECT_EQ(Message(SPE_MISSING_VERSION), "Version 정보가 명시되지 않음");
  EXPECT_EQ(Message(SPE_NOT_UPDATE_SCRIPT), "업데이트 정보파일이 아닙니다. (헤더가 일치하지 않음)");
  EXPECT_EQ(GetScriptParseErrorMessage(SPE_NONE), nullptr);
}

TEST_F(SentenceParseTest, HeaderInLowerCaseIsAccepted) {
  CSentenceParse parser;
  EXPECT_EQ(FeedScript(&parser, "; leading comment\n\n[zarvoupdatefile]\nProgramName Game\n"), 0);
  EXPECT_TRUE(parser.header_seen);
  EXPECT_EQ(parser.program_name, "Game");
  EXPECT_EQ(parser.line_number, 4);
}

TEST_F(SentenceParseTest, RecordAndLineCountGoOnAcrossScriptsUntilANewScriptBegins) {
  CSentenceParse parser;
  ASSERT_EQ(FeedScript(&parser, std::string(kHeader) + "ProgramName Game\nWizardVersion 1\n"), 0);
  // Without a header of its own the second script is still taken as a continuation.
  EXPECT_EQ(FeedScript(&parser, "WizardVersion 2\nBogus\n"), 2);
  EXPECT_EQ(parser.error_text, "Line 5 : " + Message(SPE_UNKNOWN_SYNTAX));
  EXPECT_EQ(parser.wizard_version, "2");

  parser.BeginScript();
  EXPECT_EQ(FeedScript(&parser, "\nWizardVersion 3\n"), 2);
  EXPECT_EQ(parser.error_text, "Line 2 : " + Message(SPE_NOT_UPDATE_SCRIPT));
  EXPECT_EQ(parser.wizard_version, "2");
  EXPECT_EQ(parser.program_name, "Game");
}

const char kListScript[] =
    "[ZarvoUpdateFile]\n"
    "FullInstallFileURL http://cdn/full.exe\n"
    "FullInstallFileHash ABCDEF\n"
    "InstallFileList\n"
    "{\n"
    "  a.dll:1 , b.dll,, c:d:e ,\n"
    "  ExtraSpace : value \n"
    "}\n"
    "UpdateFileList 5\n"
    "{\n"
    "data/one.pak:10, DATA/ONE.PAK:11, two.pak\n"
    "}\n"
    "UpdateFileList 3 ; not newer than the client\n"
    "{\n"
    "old.pak:1\n"
    "}\n"
    "DeleteFileList\n"
    "{\n"
    "del1.txt, del2.txt:keep\n"
    "}\n"
    "ExtraFileList 7\n"
    "{\n"
    "extra.pak\n"
    "}\n";

TEST_F(SentenceParseTest, GroupsCollectTheirItemsIntoTheFileLists) {
  CSentenceParse parser;
  ScriptFileLists lists;
  ASSERT_EQ(FeedScript(&parser, kListScript, 4, &lists), 0) << parser.error_text;
  EXPECT_FALSE(parser.in_group);
  EXPECT_EQ(parser.last_key_id, 0);

  EXPECT_EQ(lists.full_install_url(), "http://cdn/full.exe");
  const auto& install = lists.install_items();
  ASSERT_EQ(install.size(), 5u);
  EXPECT_EQ(install[0].name, "http://cdn/full.exe");
  EXPECT_EQ(install[0].value, "ABCDEF");
  EXPECT_EQ(install[1].name, "a.dll");
  EXPECT_EQ(install[1].value, "1");
  EXPECT_EQ(install[2].name, "b.dll");
  EXPECT_EQ(install[2].value, "");
  EXPECT_EQ(install[3].name, "c");
  EXPECT_EQ(install[3].value, "d:e");
  EXPECT_EQ(install[4].name, "ExtraSpace ");
  EXPECT_EQ(install[4].value, " value");

  // Only the list newer than the client's version 4; the first entry of a name wins.
  ASSERT_EQ(lists.update_count(), 2u);
  EXPECT_EQ(lists.update_items()[0].list_version, 5);
  EXPECT_EQ(lists.update_items()[0].name, "data/one.pak");
  EXPECT_EQ(lists.update_items()[0].flag, 1);
  EXPECT_EQ(lists.update_items()[0].value, "10");
  EXPECT_EQ(lists.update_items()[1].name, "two.pak");
  EXPECT_EQ(lists.update_items()[1].value, "");

  ASSERT_EQ(lists.delete_items().size(), 2u);
  EXPECT_EQ(lists.delete_items()[0], "del1.txt");
  EXPECT_EQ(lists.delete_items()[1], "del2.txt:keep");

  EXPECT_EQ(parser.update_list_version, 3);
  EXPECT_EQ(parser.highest_update_list_version, 5);
  EXPECT_EQ(parser.extra_list_version, 7);
}

TEST_F(SentenceParseTest, WithoutFileListsItemsAreCheckedForSyntaxOnly) {
  CSentenceParse parser;
  EXPECT_EQ(FeedScript(&parser, kListScript, 4, nullptr), 0) << parser.error_text;
  EXPECT_EQ(parser.full_install_file_url, "http://cdn/full.exe");
  EXPECT_EQ(parser.full_install_file_hash, "ABCDEF");
}

TEST_F(SentenceParseTest, UpdateItemsAreCutTo63Characters) {
  CSentenceParse parser;
  ScriptFileLists lists;
  std::string long_name(80, 'n');
  std::string long_value(70, 'v');
  ASSERT_EQ(FeedScript(&parser,
                       std::string(kHeader) + "UpdateFileList 2\n{\n" + long_name + ":" + long_value + "\n" +
                           long_name + "X\n}\n",
                       1, &lists),
            0);
  ASSERT_EQ(lists.update_count(), 1u);  // both names are the same once cut
  EXPECT_EQ(lists.update_items()[0].name, std::string(63, 'n'));
  EXPECT_EQ(lists.update_items()[0].value, std::string(63, 'v'));
}

TEST_F(SentenceParseTest, ProcessWideFolderAndUninstallNameAreBoundedTo95Characters) {
  CSentenceParse parser;
  std::string long_text(200, 'f');
  ASSERT_EQ(FeedScript(&parser, std::string(kHeader) + "RootProgFolder " + long_text + "\nUninstDisplayName " +
                                    long_text + "\n"),
            0);
  EXPECT_EQ(parser.root_prog_folder, long_text + "\\");
  EXPECT_EQ(parser.uninst_display_name, long_text);
  EXPECT_EQ(std::string(GetScriptSettings().root_prog_folder), std::string(95, 'f'));
  EXPECT_EQ(std::string(GetScriptSettings().uninst_display_name), std::string(95, 'f'));

  // A double-byte character across the limit is left out whole.
  std::string korean = std::string(94, 'k') + "\xC0\xDA";
  ASSERT_EQ(FeedScript(&parser, "UninstDisplayName " + korean + "\n"), 0);
  EXPECT_EQ(std::string(GetScriptSettings().uninst_display_name), std::string(94, 'k'));
}

TEST_F(SentenceParseTest, ProcessWideNamesTakeOnlyValuesLongerThanOneCharacter) {
  CSentenceParse parser;
  ASSERT_EQ(FeedScript(&parser, std::string(kHeader) + "UninstDisplayName Z\nRootProgFolder R\n"), 0);
  EXPECT_EQ(parser.uninst_display_name, "Z");
  EXPECT_STREQ(GetScriptSettings().uninst_display_name, "자르보");
  // The folder gets its "\" first, so one character is already enough.
  EXPECT_STREQ(GetScriptSettings().root_prog_folder, "R\\");
}

}  // namespace
