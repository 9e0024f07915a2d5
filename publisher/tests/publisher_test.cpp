// zvpublish's release, page and command-line pieces, read back through the update wizard's
// and the starter control's own readers: the script parser, the hash list, the zip reader,
// the version reader and the sealed values.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "command_options.h"
#include "file_hash_info.h"
#include "hash_info_list.h"
#include "code_pages.h"
#include "page_writer.h"
#include "param_data.h"
#include "publish_defaults.h"
#include "publish_files.h"
#include "publisher_test_support.h"
#include "release_writer.h"
#include "script_fetch.h"
#include "sentence_parse.h"
#include "test_files.h"
#include "wizard_version.h"
#include "wizard_version_text.h"
#include "zip_entry_info.h"
#include "zip_archive.h"

namespace zvpublishtest {
namespace {

class ReleaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveWizards()) GTEST_SKIP() << "no stand-in run wizards (mingw-w64 missing)";
  }
};

TEST_F(ReleaseTest, WhatReleaseWritesReadsBackThroughTheUpdateWizardsReaders) {
  CScratchFolder site;
  ReleaseSettings settings = DefaultSettings("current", site.path());
  // A Korean display name makes the composer convert UTF-8 to CP949; the parser check further down
  // expects the CP949 bytes in the script.
  settings.display_name = u8"자르보 게임";
  ReleaseFiles files;
  std::string error;
  ASSERT_TRUE(ComposeRelease(settings, &files, &error)) << error;
  ASSERT_TRUE(PublishRelease(files, &error)) << error;
  // Exactly the three files, at their URLs' places: no temporary file stays.
  EXPECT_EQ(site.Files(), (std::vector<std::string>{"download-cdn.zarvo.example/Common/Zarvo/ZVWizard24.zip",
                                                    "gamepatch01.zarvo.example/Zarvo/ZVUpdate.htm",
                                                    "gamepatch01.zarvo.example/Zarvo/ZVUpdate_hash.htm"}));

  // The script, as the update wizard parses and validates it.
  std::string script;
  ASSERT_TRUE(zvtest::ReadFile(files.script_path, &script));
  CSentenceParse parser;
  std::string error_text;
  // The script is fed line by line through the same parser the update wizard uses, so any line it
  // rejects fails here, with its text.
  ASSERT_TRUE(FeedScriptLines(script, &parser, 0, nullptr, &error_text)) << error_text;
  // A zero result is the validator's acceptance of the script for this program name.
  EXPECT_EQ(ValidateScript(parser, "ZarvoAvatar"), 0);
  EXPECT_EQ(parser.display_name, "\xC0\xDA\xB8\xA3\xBA\xB8 \xB0\xD4\xC0\xD3");  // CP949
  EXPECT_EQ(parser.full_install_file_url, settings.install_url);
  EXPECT_EQ(parser.wizard_file_url, settings.wizard_url);
  EXPECT_EQ(parser.wizard_version, "1.0.2.3");
  EXPECT_TRUE(WizardVersionsMatch(parser.wizard_version, "1, 0, 2, 3"));
  EXPECT_EQ(parser.wizard_file_hash, files.digest_hex);

  // The hash list's entry, under the name the update wizard looks the archive up by.
  std::string list;
  ASSERT_TRUE(zvtest::ReadFile(files.list_path, &list));
  const std::string entry_prefix = std::string(kWizardArchiveListName) + "=";
  const size_t at = list.find(entry_prefix);
  ASSERT_NE(at, std::string::npos) << list;
  // The entry runs from its name up to the CR of its CR LF line end.
  const std::string entry = list.substr(at, list.find('\r', at) - at);
  CFileHashInfo verifier;
  // Two NUL bytes close the entry, in the form of a NUL-separated block ended by an empty string,
  // and the length passed counts them.
  AddHashInfoEntries((entry + std::string(2, '\0')).data(), entry.size() + 2, &verifier);
  EXPECT_EQ(verifier.GetExpectedDigests().at(kWizardArchiveListName), files.digest_hex);
  // CheckType=0 is the strict setting; the release check tests show that 1 checks no digest and
  // that 2 only reports.
  EXPECT_NE(list.find("[ZarvoHashConfig]\r\nCheckType=0"), std::string::npos);

  // The archive, through the zip reader: the one item, whole, with the executable's time.
  std::string executable, extracted;
  ASSERT_TRUE(zvtest::ReadFile(settings.wizard_path, &executable));
  ZVZipArchivePtr zip(OpenArchive(files.archive_path.c_str(), nullptr));
  ASSERT_TRUE(zip);
  int32_t index = -1;
  ZVZipEntry item = {};
  ASSERT_EQ(FindItem(zip.get(), "ZVWizard24.exe", false, &index, &item), ZVZIP_OK);
  char piece[4096];
  uint32_t delivered = 0;
  ZVZipResult status;
  // Only pieces delivered with ZVZIP_MORE_DATA are appended, so the equality below holds only if
  // the final ZVZIP_OK call brings no further bytes.
  while ((status = ExtractItem(zip.get(), index, piece, sizeof(piece), &delivered)) == ZVZIP_MORE_DATA) {
    extracted.append(piece, delivered);
  }
  EXPECT_EQ(status, ZVZIP_OK);
  EXPECT_EQ(extracted, executable);
  struct stat info;
  ASSERT_EQ(stat(settings.wizard_path.c_str(), &info), 0);
  // The zip item's stamp must be the executable's modification time, converted from Unix seconds;
  // the cast keeps it in 32-bit range.
  EXPECT_EQ(item.modification_time, UnixTimeToFileTime(static_cast<int32_t>(info.st_mtime)));

  // The version, through the file-bytes version reader.
  WizardVersionText version;
  ASSERT_TRUE(ReadWizardVersion(extracted, &version, &error)) << error;
  // The version text is kept in the file's own form, commas without blanks, and also in the dotted
  // fixed form that the script carries.
  EXPECT_EQ(version.file_text, "1,0,2,3");
  EXPECT_EQ(version.fixed_version, "1.0.2.3");
}

TEST_F(ReleaseTest, RefusesWhatTheUpdateWizardWouldRefuseAndWritesNothing) {
  const struct {
    const char* name;
    const char* wizard;
    void (*change)(ReleaseSettings*);
    const char* message_part;
  } cases[] = {
      {"script URL on another server", "current",
       [](ReleaseSettings* s) { s->script_url = "http://gamepatch02.zarvo.example:49254/Zarvo/ZVUpdate.htm"; },
       "first patch server's base"},
      {"script URL on the first server's other port", "current",
       [](ReleaseSettings* s) { s->script_url = "http://gamepatch01.zarvo.example:8080/Zarvo/ZVUpdate.htm"; },
       "first patch server's base"},
      {"archive outside /Common/", "current",
       [](ReleaseSettings* s) { s->wizard_url = "http://download-cdn.zarvo.example/Other/ZVWizard24.zip"; },
       "outside the accepted bases"},
      {"archive on a look-alike host", "current",
       [](ReleaseSettings* s) { s->wizard_url = "http://download-cdn.zarvo.example.evil.example/Common/a.zip"; },
       "outside the accepted bases"},
      {"script URL without .htm", "current",
       [](ReleaseSettings* s) { s->script_url = "http://gamepatch01.zarvo.example:30109/Zarvo/ZVUpdate.txt"; },
       ".htm"},
      {"script URL with .htm twice", "current",
       [](ReleaseSettings* s) { s->script_url = "http://gamepatch01.zarvo.example:30109/a.htm/ZVUpdate.htm"; },
       ".htm"},
      {"script URL leaving the host's folder", "current",
       [](ReleaseSettings* s) { s->script_url = "http://gamepatch01.zarvo.example:30109/Zarvo/../../x.htm"; },
       "cannot be a file of the site"},
      {"program the update wizard does not read", "current", [](ReleaseSettings* s) { s->program = "AnotherGame"; },
       "ZarvoAvatar"},
      {"';' in a URL, which the script would cut", "current",
       [](ReleaseSettings* s) { s->install_url = "http://download-cdn.zarvo.example/Common/a;b.exe"; }, "';'"},
      {"line break in the display name", "current", [](ReleaseSettings* s) { s->display_name = "two\nlines"; },
       "control character"},
      {"display name beyond CP949", "current", [](ReleaseSettings* s) { s->display_name = u8"game \U0001F3AE"; },
       "Korean code page"},
      {"no executable", "absent", [](ReleaseSettings*) {}, "absent.exe"},
      {"executable without a version resource", "no_version", [](ReleaseSettings*) {}, "no version resource"},
      {"version text with dots", "dotted", [](ReleaseSettings*) {}, "has dots"},
      {"version texts differing by language", "split", [](ReleaseSettings*) {}, "differs between translations"},
  };
  // Every case gets its own scratch folder, so a file that one case leaves behind cannot show up
  // under another case.
  for (const auto& c : cases) {
    CScratchFolder site;
    ReleaseSettings settings = DefaultSettings(c.wizard, site.path());
    c.change(&settings);
    ReleaseFiles files;
    std::string error;
    EXPECT_FALSE(ComposeRelease(settings, &files, &error)) << c.name;
    EXPECT_NE(error.find(c.message_part), std::string::npos) << c.name << ": " << error;
    // ComposeRelease works only in memory, so a refused release must leave the site folder empty.
    EXPECT_TRUE(site.Files().empty()) << c.name;
  }
}

TEST_F(ReleaseTest, ANewerReleaseReplacesTheOldOneInPlace) {
  CScratchFolder site;
  ReleaseFiles old_files, new_files;
  std::string error;
  ASSERT_TRUE(ComposeRelease(DefaultSettings("current", site.path()), &old_files, &error)) << error;
  ASSERT_TRUE(PublishRelease(old_files, &error)) << error;
  ASSERT_TRUE(ComposeRelease(DefaultSettings("newer", site.path()), &new_files, &error)) << error;
  ASSERT_TRUE(PublishRelease(new_files, &error)) << error;
  // Publishing again replaces the three files at the same paths; no old file and no temporary file
  // stays next to them.
  EXPECT_EQ(site.Files().size(), 3u);
  std::string script;
  ASSERT_TRUE(zvtest::ReadFile(new_files.script_path, &script));
  // The script pads each key with blanks to a fixed column before its value, so the expected text
  // includes that padding.
  EXPECT_NE(script.find("WizardVersion      1.0.3.0\r\n"), std::string::npos) << script;
  EXPECT_NE(old_files.digest_hex, new_files.digest_hex);
}

TEST(StagedFileTest, LeavesNothingWhenNotCommittedAndReplacesWhenCommitted) {
  CScratchFolder folder;
  const std::string path = folder.path() + "/a/b/file.htm";
  {
    CStagedFile staged(path);
    std::string error;
    ASSERT_TRUE(staged.Write("first", &error)) << error;
  }
  EXPECT_TRUE(folder.Files().empty() || folder.Files() == std::vector<std::string>{});
  // Two commits in turn: the first creates the missing folders a/b, and the second replaces the
  // first file's content in place.
  for (const char* content : {"second", "third"}) {
    CStagedFile staged(path);
    std::string error, read;
    ASSERT_TRUE(staged.Write(content, &error)) << error;
    ASSERT_TRUE(staged.Commit(&error)) << error;
    ASSERT_TRUE(zvtest::ReadFile(path, &read));
    EXPECT_EQ(read, content);
  }
  EXPECT_EQ(folder.Files(), std::vector<std::string>{"a/b/file.htm"});
}

// Host names are lowercased; the port, user info, query and fragment are dropped; dot segments,
// empty segments, escaped dots, backslashes, a path with no file name, https and other schemes are
// all refused.
TEST(SitePathTest, MapsUrlsToHostFoldersAndRefusesPathsThatLeaveThem) {
  const struct {
    const char* url;
    const char* path;  // null when refused
  } cases[] = {
      {"http://GamePatch01.Zarvo.Example:30109/Zarvo/ZVUpdate.htm", "S/gamepatch01.zarvo.example/Zarvo/ZVUpdate.htm"},
      {"http://172.16.100.200/e2e/a.zip?x=1#y", "S/172.16.100.200/e2e/a.zip"},
      {"http://user:pw@cdn.example/Common/a.zip", "S/cdn.example/Common/a.zip"},
      {"http://cdn.example/Common/../../etc/passwd", nullptr},
      {"http://cdn.example/Common/./a.zip", nullptr},
      {"http://cdn.example/Common//a.zip", nullptr},
      {"http://cdn.example/Common/%2e%2e/a.zip", nullptr},
      {"http://cdn.example/Common\\..\\a.zip", nullptr},
      {"http://cdn.example/Common/", nullptr},
      {"http://cdn.example", nullptr},
      {"https://cdn.example/a.zip", nullptr},
      {"file:///etc/passwd", nullptr},
  };
  for (const auto& c : cases) {
    std::string path, error;
    EXPECT_EQ(SitePathForUrl("S", c.url, &path, &error), c.path != nullptr) << c.url;
    if (c.path != nullptr) EXPECT_EQ(path, c.path) << c.url;
    else EXPECT_FALSE(error.empty()) << c.url;
  }
}

TEST(CommandOptionsTest, ReadsValuesFlagsAndDefaultsAndNamesEveryFault) {
  const std::vector<PublishOption> table = {{"site", "DIR", "", ""}, {"script-url", "URL", "", "http://d/"},
                                            {"verbose", nullptr, "", ""}};
  CCommandOptions good;
  std::string error;
  // "--" ends the options, so the "--site" after it is taken as a positional argument and not as
  // an option.
  ASSERT_TRUE(good.Parse({"--site", "x", "--verbose", "pos", "--", "--site"}, table, &error)) << error;
  EXPECT_EQ(good.Get("site"), "x");
  EXPECT_EQ(good.Get("script-url"), "http://d/");
  EXPECT_TRUE(good.Has("verbose"));
  EXPECT_EQ(good.positional(), (std::vector<std::string>{"pos", "--site"}));
  CCommandOptions equals;
  // The value runs from the first "=", so a value that holds another "=" is kept whole.
  ASSERT_TRUE(equals.Parse({"--script-url=http://a/?b=c"}, table, &error));
  EXPECT_EQ(equals.Get("script-url"), "http://a/?b=c");

  const struct {
    std::vector<std::string> args;
    const char* message_part;
  } faults[] = {
      {{"--sight", "x"}, "unknown option --sight"},
      {{"-s"}, "unknown option -s"},
      {{"--site"}, "needs a value"},
      {{"--site", "a", "--site", "b"}, "given twice"},
      {{"--verbose=1"}, "takes no value"},
  };
  for (const auto& f : faults) {
    CCommandOptions options;
    EXPECT_FALSE(options.Parse(f.args, table, &error)) << f.message_part;
    EXPECT_NE(error.find(f.message_part), std::string::npos) << error;
  }
}

TEST(PageTest, SealedValuesUnsealToThePlainOnesAndTextIsEscaped) {
  PageValues values;
  values.sealed = {{"ProgName", "ZarvoDemoGame"},
                   {"UpdateURL", u8"http://www.zarvo.example/게임"},
                   {"RunMode", "1</script><script>"}};
  values.plain = {{"ServIP", "10.0.0.1"}, {"CpCookie", "a=\"b\"\\</script>"}};
  values.extra = {{"GameTitle", u8"자르보"}};
  std::string script, error;
  ASSERT_TRUE(PageScript(values, &script, &error)) << error;
  for (const auto& value : values.sealed) {
    const std::string assignment = "starter." + value.first + " = \"";
    const size_t at = script.find(assignment);
    ASSERT_NE(at, std::string::npos) << value.first;
    const size_t begin = at + assignment.size();
    const std::string sealed = script.substr(begin, script.find('"', begin) - begin);
    std::string plain;
    ASSERT_TRUE(UnsealParamValue(sealed.c_str(), &plain)) << value.first;
    std::string cp949;
    // The control unseals CP949 bytes, so each sealed value is compared with its UTF-8 source
    // converted to CP949.
    ASSERT_TRUE(Utf8ToCp949(value.second, &cp949));
    EXPECT_EQ(plain, cp949) << value.first;
  }
  EXPECT_NE(script.find("starter.CpCookie = \"a=\\u0022b\\u0022\\u005c\\u003c/script\\u003e\";"), std::string::npos) << script;
  EXPECT_NE(script.find("NewAddParam(\"Extra\", \"GameTitle\", \"\\uc790\\ub974\\ubcf4\")"), std::string::npos);
  EXPECT_NE(script.find("new ActiveXObject(\"ZVStarter.ZarvoStarter26\")"), std::string::npos);
  EXPECT_NE(script.find("starter.RunGame();"), std::string::npos);
  for (char c : script) ASSERT_LT(static_cast<unsigned char>(c), 0x80u) << "the script is ASCII";
  // Inside the page, no value (not even a sealed one's plain text in its comment) ends the script.
  EXPECT_EQ(script.find("</"), std::string::npos) << script;
  const std::string html = PageHtml(u8"<자르보>", script);
  // The title escapes < and > as entities and writes each Korean character as a decimal character
  // reference.
  EXPECT_NE(html.find("<title>&lt;&#51088;&#47476;&#48372;&gt;</title>"), std::string::npos) << html;
  EXPECT_NE(html.find(script), std::string::npos);
  EXPECT_NE(html.find("classid=\"clsid:6C3E9A41-2F7B-4D18-9E05-B1A47C2D8F63\""), std::string::npos);

  PageValues empty_sealed;
  empty_sealed.sealed = {{"RunMode", ""}};
  // An empty sealed value is refused, since sealing needs at least one byte, and the error names
  // the key.
  EXPECT_FALSE(PageScript(empty_sealed, &script, &error));
  EXPECT_NE(error.find("RunMode"), std::string::npos);
}

}  // namespace
}  // namespace zvpublishtest
