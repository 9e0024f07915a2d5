#include <gtest/gtest.h>

#include <string>

#include "file_hash_info.h"
#include "hash_info_list.h"
#include "integrity_test_support.h"

namespace {

// Digests enciphered with the default key and vector by
//   openssl dgst -sha1 -binary | openssl enc -aes-128-cbc -base64 -K <key hex> -iv <vector hex>
const char kAbcEnciphered[] = "/s8bh6Pq81wzBw2Uqr3d+9iwIxyax5lGC72zKnFWuO0=";  // SHA-1 of "abc"
const char kAbcDigest[] = "A9993E364706816ABA3E25717850C26C9CD0D89D";
const char kOtherEnciphered[] = "pMP5u4BV037BOF/pDmceny0z3YNanY74tDSU8gktIQM=";  // of "ZVWizard24.exe.zip"
const char kOtherDigest[] = "B9B0B167C7B5B87D8724D6893285DB28CC348F76";

}  // namespace

TEST(HashInfoListTest, UrlNextToTheScript) {
  struct Case {
    const char* script;
    const char* expected;  // null: refused
  } cases[] = {
      {"http://patch.example/update/list.htm", "http://patch.example/update/list_hash.htm"},
      {"http://patch.example/update/list.html", "http://patch.example/update/list_hash.html"},
      {"http://patch.example/list.htm?v=1", "http://patch.example/list_hash.htm?v=1"},
      {"http://patch.example/a.htm/list.htm", nullptr},
      {"http://patch.example/update/list.asp", nullptr},
      {"http://patch.example/update/LIST.HTM", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    std::string url = "unchanged";
    EXPECT_EQ(DeriveHashInfoUrl(c.script, &url), c.expected != nullptr) << c.script;
    EXPECT_EQ(url, c.expected != nullptr ? c.expected : "unchanged") << c.script;
  }
}

TEST(HashInfoListTest, EntriesAreDecipheredFirstOneWinning) {
  const std::string section = std::string("ZVWizard24.exe.zip=") + kAbcEnciphered + '\0' + "=" + kOtherEnciphered +
                              '\0' + "no equals sign" + '\0' + "broken=R29vZA==" + '\0' +
                              "ZVWizard24.exe.zip=" + kOtherEnciphered + '\0' + "other.dat=" + kOtherEnciphered +
                              '\0' + '\0' + "after.end=" + kAbcEnciphered + '\0';
  zvtest::TraceCapture trace;
  CFileHashInfo verifier;
  AddHashInfoEntries(section.data(), section.size(), &verifier);

  const auto& digests = verifier.GetExpectedDigests();
  ASSERT_EQ(digests.size(), 2u);
  EXPECT_EQ(digests.at("ZVWizard24.exe.zip"), kAbcDigest);
  EXPECT_EQ(digests.at("other.dat"), kOtherDigest);
  EXPECT_EQ(trace.Matching("decrypt failed:  filename[broken]  hash[R29vZA==]").size(), 1u);
  EXPECT_EQ(trace.Matching("added:  filename[other.dat]").size(), 1u);

  // The entry that did not decipher still speaks for its file: it never matches.
  verifier.Update("abc", 3);
  EXPECT_FALSE(verifier.VerifyStream("C:\\dl\\broken", false, nullptr));
  verifier.Update("abc", 3);
  EXPECT_TRUE(verifier.VerifyStream("C:\\dl\\unlisted", false, nullptr));
}

TEST(HashInfoListTest, SectionCutAtTheBufferEnd) {
  const std::string section = std::string("a.zip=") + kAbcEnciphered + '\0' + "b.zip=" + kOtherEnciphered;
  CFileHashInfo verifier;
  AddHashInfoEntries(section.data(), section.size() - 5, &verifier);  // b's value loses its end
  EXPECT_EQ(verifier.GetExpectedDigests().size(), 1u);
  EXPECT_EQ(verifier.GetExpectedDigests().count("a.zip"), 1u);
}
