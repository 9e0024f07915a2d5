// CFileHashInfo::Load against nginx and the fault server on loopback.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_hash_info.h"
#include "integrity_test_support.h"
#include "net_test_support.h"
#include "test_files.h"
#include "update_result.h"

namespace {

// Digests enciphered with the default key and vector by
//   openssl dgst -sha1 -binary | openssl enc -aes-128-cbc -base64 -K <key hex> -iv <vector hex>
const char kAbcEnciphered[] = "/s8bh6Pq81wzBw2Uqr3d+9iwIxyax5lGC72zKnFWuO0=";  // SHA-1 of "abc"
const char kAbcDigest[] = "A9993E364706816ABA3E25717850C26C9CD0D89D";
const char kOtherEnciphered[] = "pMP5u4BV037BOF/pDmceny0z3YNanY74tDSU8gktIQM=";
const char kOtherDigest[] = "B9B0B167C7B5B87D8724D6893285DB28CC348F76";

// Runs each test in a fresh current folder (Load must not need it), and checks that no
// temporary list is left in the temporary folder.
class HashListLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char saved[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, saved);
    saved_ = saved;
    folder_ = zvtest::UniqueTempPath("_load");
    ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr));
    ASSERT_TRUE(SetCurrentDirectoryA(folder_.c_str()));
    lists_before_ = TemporaryLists();
  }
  void TearDown() override {
    EXPECT_EQ(TemporaryLists(), lists_before_) << "a temporary list was left behind";
    SetCurrentDirectoryA(saved_.c_str());
    for (const std::string& name : Contents(folder_ + "\\*")) DeleteFileA((folder_ + "\\" + name).c_str());
    RemoveDirectoryA(folder_.c_str());
  }

  static std::vector<std::string> Contents(const std::string& pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
      const std::string name = data.cFileName;
      if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return names;
  }
  static std::vector<std::string> TemporaryLists() {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    return Contents(std::string(temp) + "zvtmp_hash_file_*.ini");
  }

  // Publishes a list next to a script of this test (in folder sub, when given) and returns
  // the script's URL. Every list needs a URL of its own: the process remembers sizes.
  std::string PublishList(const std::string& ini, const std::string& sub = "") {
    const std::string prefix = zvnettest::UniquePrefix() + (sub.empty() ? "" : sub + "/");
    std::string folder = zvnettest::Servers().www;
    for (const char c : prefix) {
      folder += (c == '/') ? '\\' : c;
      if (c == '/') CreateDirectoryA(folder.c_str(), nullptr);
    }
    EXPECT_TRUE(zvtest::WriteFile(folder + "list_hash.htm", ini));
    return zvnettest::NginxUrl(prefix + "list.htm");
  }

  std::string saved_;
  std::string folder_;
  std::vector<std::string> lists_before_;
};

}  // namespace

TEST_F(HashListLoadTest, LoadsEntriesAndCheckType) {
  const std::string url = PublishList(std::string("[ZarvoHashInfo]\r\n") +
                                      "ZVWizard24.exe.zip=" + kAbcEnciphered + "\r\n" +
                                      "broken=R29vZA==\r\n" +
                                      "ZVWizard24.exe.zip=" + kOtherEnciphered + "\r\n" +
                                      "other.dat=" + kOtherEnciphered + "\r\n" +
                                      "[ZarvoHashConfig]\r\nCheckType=1\r\n");
  zvtest::TraceCapture trace;
  CFileHashInfo verifier;
  EXPECT_EQ(verifier.Load(url.c_str()), 0);
  EXPECT_EQ(verifier.GetCheckType(), 1);
  ASSERT_EQ(verifier.GetExpectedDigests().size(), 2u);
  EXPECT_EQ(verifier.GetExpectedDigests().at("ZVWizard24.exe.zip"), kAbcDigest);
  EXPECT_EQ(verifier.GetExpectedDigests().at("other.dat"), kOtherDigest);
  EXPECT_EQ(trace.Matching("decrypt failed:  filename[broken]").size(), 1u);
  EXPECT_EQ(trace.Matching("hash check type [1]").size(), 1u);
}

TEST_F(HashListLoadTest, ListWithoutConfigIsStrict) {
  const std::string url = PublishList(std::string("[ZarvoHashInfo]\r\na.zip=") + kAbcEnciphered + "\r\n");
  CFileHashInfo verifier;
  verifier.SetCheckType(CFileHashInfo::kCheckOff);
  EXPECT_EQ(verifier.Load(url.c_str()), 0);
  EXPECT_EQ(verifier.GetCheckType(), CFileHashInfo::kCheckStrict);
  EXPECT_EQ(verifier.GetExpectedDigests().size(), 1u);
}

TEST_F(HashListLoadTest, UnreachableListLeavesTheCheckAsItWas) {
  const std::string url = zvnettest::NginxUrl(zvnettest::UniquePrefix() + "missing.htm");
  for (const int32_t before : {CFileHashInfo::kCheckStrict, CFileHashInfo::kCheckReportOnly}) {
    CFileHashInfo verifier;
    verifier.SetCheckType(before);
    EXPECT_EQ(verifier.Load(url.c_str()), UR_DOWNLOAD_CANT_OPEN_URL);
    EXPECT_EQ(verifier.GetCheckType(), before);
    EXPECT_TRUE(verifier.GetExpectedDigests().empty());
  }
}

TEST_F(HashListLoadTest, ScriptUrlWithoutOneHtmStartsNoDownload) {
  const std::string prefix = zvnettest::UniquePrefix();
  zvtest::TraceCapture trace;
  for (const std::string& path : {prefix + "list.asp", prefix + "a.htm/list.htm"}) {
    CFileHashInfo verifier;
    EXPECT_EQ(verifier.Load(zvnettest::FaultUrl(path).c_str()), UR_INVALID_PARAM) << path;
    EXPECT_EQ(verifier.GetCheckType(), CFileHashInfo::kCheckStrict);
  }
  EXPECT_EQ(trace.Matching("invalid patch-script url[").size(), 2u);
  EXPECT_TRUE(zvnettest::FaultLog(prefix).empty());
}

// Whatever happens to the list, an archive the script gives a digest for is checked as
// strictly as the list itself asks, and never less strictly because the list went wrong.
TEST_F(HashListLoadTest, TheCheckStaysStrictWhereTheScriptGivesADigest) {
  const std::string entry = std::string("ZVWizard24.exe.zip=") + kAbcEnciphered + "\r\n";
  // Would turn the check off, were it taken: a comment pads it past the size limit.
  const std::string oversized = "[ZarvoHashConfig]\r\nCheckType=1\r\n;" + std::string(70000, 'x') + "\r\n";
  struct Case {
    const char* name;
    std::string list;           // published by nginx; empty: the fault server's answer below
    const char* fault_query;    // the script's query on the fault server
    bool unwritable_folder;     // the current folder cannot take a file
    int32_t load;
    bool wrong_archive_passes;
  } cases[] = {
      {"a list that names the archive", "[ZarvoHashInfo]\r\n" + entry, nullptr, false, 0, false},
      {"the current folder is unwritable", "[ZarvoHashInfo]\r\n" + entry, nullptr, true, 0, false},
      {"an oversized list", oversized, nullptr, false, UR_DOWNLOAD_CANT_OPEN_URL, false},
      {"an HTML error page", "<html><head><title>Error</title></head><body>Not here</body></html>\r\n", nullptr,
       false, 0, false},
      {"an error status", "", "?status=500", false, UR_DOWNLOAD_CANT_OPEN_URL, false},
      {"a list whose entry does not decipher", "[ZarvoHashInfo]\r\nZVWizard24.exe.zip=R29vZA==\r\n", nullptr,
       false, 0, false},
      // The list's own choice is taken: this is what the oversized one would have done.
      {"a small list that turns the check off", "[ZarvoHashConfig]\r\nCheckType=1\r\n", nullptr, false, 0, true},
  };
  const std::string archive_folder = zvtest::UniqueTempPath("_archive");
  ASSERT_TRUE(CreateDirectoryA(archive_folder.c_str(), nullptr));
  const std::string archive = archive_folder + "\\ZVWizard24.exe.zip";
  int number = 0;
  for (const Case& c : cases) {
    const std::string sub = "case" + std::to_string(++number);
    const std::string script = c.fault_query != nullptr
                                   ? zvnettest::FaultUrl(zvnettest::UniquePrefix() + sub + "/list.htm" + c.fault_query)
                                   : PublishList(c.list, sub);
    // The machine's process folder seen through the drive of the root folder: no file can
    // be made there, not even by an administrator.
    if (c.unwritable_folder) {
      ASSERT_TRUE(SetCurrentDirectoryA("Z:\\proc")) << c.name;
    }
    for (const bool right : {true, false}) {
      CFileHashInfo verifier;
      EXPECT_EQ(verifier.Load(script.c_str()), c.load) << c.name;
      const std::string content = right ? "abc" : "abd";
      ASSERT_TRUE(zvtest::WriteFile(archive, content));
      verifier.Update(content.data(), content.size());
      EXPECT_EQ(verifier.VerifyStream(archive, true, kAbcDigest), right || c.wrong_archive_passes)
          << c.name << (right ? ": the right archive" : ": a wrong archive");
    }
    SetCurrentDirectoryA(folder_.c_str());
  }
  DeleteFileA(archive.c_str());
  RemoveDirectoryA(archive_folder.c_str());
}
