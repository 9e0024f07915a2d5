// Signed releases from zvpublish: key files as openssl writes them, serials that follow the
// site's current release and never go back, a signed site that stays signed, and check's
// verdicts on signatures by the given key, another key, none, and over changed bytes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "hash_decrypt.h"
#include "hash_info_list.h"
#include "publish_files.h"
#include "publisher_test_support.h"
#include "release_check.h"
#include "release_key_file.h"
#include "release_signature.h"
#include "release_source.h"
#include "release_writer.h"
#include "test_files.h"
#include "wizard_archive.h"

namespace zvpublishtest {
namespace {

ZVReleasePrivateKey KeyOfByte(uint8_t fill) {
  ZVReleasePrivateKey key;
  key.fill(fill);
  return key;
}

TEST(ReleaseKeyFileTest, ReadsWhatItWritesAndOnlyEd25519Keys) {
  const ZVReleasePrivateKey key = KeyOfByte(7);
  const std::string pem = FormatReleaseKeyFile(key);
  // A key file as openssl writes it, of RFC 8032's first seed (9d61b19d...7f60).
  const std::string openssl_pem =
      "-----BEGIN PRIVATE KEY-----\nMC4CAQAwBQYDK2VwBCIEIJ1hsZ3v/VpguoRK9JLsLMREScVpezJpGXA7rAMcrn9g\n"
      "-----END PRIVATE KEY-----\n";
  std::string crlf;
  for (char c : pem) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const struct {
    const char* label;
    std::string text;
    bool reads;
  } cases[] = {
      {"as written", pem, true},
      {"CR LF lines", crlf, true},
      {"openssl's", openssl_pem, true},
      {"empty", "", false},
      {"public key", "-----BEGIN PUBLIC KEY-----\nMCowBQYDK2VwAyEA11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=\n"
                     "-----END PUBLIC KEY-----\n", false},
      // An X25519 key has the same length and another algorithm.
      {"X25519 key", "-----BEGIN PRIVATE KEY-----\nMC4CAQAwBQYDK2VuBCIEIJ1hsZ3v/VpguoRK9JLsLMREScVpezJpGXA7rAMcrn9g\n"
                     "-----END PRIVATE KEY-----\n", false},
      {"cut short", pem.substr(0, 40) + "\n-----END PRIVATE KEY-----\n", false},
      {"encrypted", "-----BEGIN PRIVATE KEY-----\nProc-Type: 4,ENCRYPTED\n-----END PRIVATE KEY-----\n", false},
  };
  for (const auto& c : cases) {
    ZVReleasePrivateKey read = KeyOfByte(0);
    std::string error;
    EXPECT_EQ(ParseReleaseKeyFile(c.text, &read, &error), c.reads) << c.label << ": " << error;
    if (c.reads && std::string(c.label) != "openssl's") {
      EXPECT_EQ(read, key) << c.label;
    }
  }
  ZVReleasePrivateKey rfc;
  std::string error;
  ASSERT_TRUE(ParseReleaseKeyFile(openssl_pem, &rfc, &error));
  EXPECT_EQ(FormatReleasePublicKey(ReleasePublicKeyOf(rfc)),
            "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
}

TEST(ReleaseKeyFileTest, KeyFileIsItsOwnersAloneAndNeverOverwritten) {
  CScratchFolder folder;
  const std::string path = folder.path() + "/release.pem";
  ZVReleasePrivateKey key;
  std::string error;
  ASSERT_TRUE(GenerateReleaseKey(&key, &error)) << error;
  ASSERT_TRUE(WriteReleaseKeyFile(path, key, &error)) << error;
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_FALSE(WriteReleaseKeyFile(path, KeyOfByte(1), &error));
  ZVReleasePrivateKey read;
  ASSERT_TRUE(ReadReleaseKeyFile(path, &read, &error)) << error;
  EXPECT_EQ(read, key) << "the first key stays";
}

TEST(ReleaseKeyFileTest, PublicKeyListsAsTheConfigurationTakesThem) {
  const std::string a = FormatReleasePublicKey(ReleasePublicKeyOf(KeyOfByte(1)));
  const std::string b = FormatReleasePublicKey(ReleasePublicKeyOf(KeyOfByte(2)));
  const struct {
    std::string text;
    size_t keys;  // 0: refused
  } cases[] = {
      {a, 1}, {a + ";" + b, 2}, {a + ", " + b, 2}, {" " + a + " ", 1}, {"", 0}, {";", 0}, {a + ";xyz", 0},
      {a.substr(1), 0},
  };
  for (const auto& c : cases) {
    std::vector<ZVReleasePublicKey> keys;
    std::string error;
    EXPECT_EQ(ParseReleaseKeyList(c.text, &keys, &error), c.keys != 0) << c.text;
    if (c.keys != 0) {
      EXPECT_EQ(keys.size(), c.keys) << c.text;
    }
  }
}

class SignedReleaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveWizards()) GTEST_SKIP() << "no stand-in run wizards (mingw-w64 missing)";
    key_path_ = keys_.path() + "/release.pem";
    other_path_ = keys_.path() + "/other.pem";
    std::string error;
    ASSERT_TRUE(WriteReleaseKeyFile(key_path_, KeyOfByte(3), &error)) << error;
    ASSERT_TRUE(WriteReleaseKeyFile(other_path_, KeyOfByte(4), &error)) << error;
  }

  // Publishes a release of wizard into the site; the serial it got, or 0 when refused
  // (*error says why).
  uint64_t Publish(const std::string& wizard, const std::string& key_path, uint64_t serial, std::string* error) {
    ReleaseSettings settings = DefaultSettings(wizard, site_.path());
    settings.key_path = key_path;
    settings.serial = serial;
    ReleaseFiles files;
    if (!ComposeRelease(settings, &files, error) || !PublishRelease(files, error)) return 0;
    signature_path_ = files.signature_path;
    return key_path.empty() ? 1 : files.serial;
  }

  ReleaseCheckResult Check(const std::vector<ZVReleasePublicKey>& keys) {
    CSiteFolderSource source(site_.path());
    return CheckRelease(&source, DefaultSettings("current", site_.path()).script_url, keys);
  }

  CScratchFolder keys_, site_;
  std::string key_path_, other_path_, signature_path_;
  const ZVReleasePublicKey public_key_ = ReleasePublicKeyOf(KeyOfByte(3));
  const ZVReleasePublicKey other_public_key_ = ReleasePublicKeyOf(KeyOfByte(4));
};

TEST_F(SignedReleaseTest, SerialsFollowTheSiteAndNeverGoBack) {
  const struct {
    const char* label;
    const char* wizard;
    bool signed_release;
    uint64_t serial;    // asked for (0: the default)
    uint64_t expected;  // 0: refused
  } steps[] = {
      {"first signed release", "current", true, 0, 1},
      {"the next one", "newer", true, 0, 2},
      {"a chosen serial", "current", true, 10, 10},
      {"the same serial again", "newer", true, 10, 10},
      {"a lower serial", "current", true, 9, 0},
      {"unsigned over a signed site", "current", false, 0, 0},
      {"after a chosen serial", "newer", true, 0, 11},
  };
  for (const auto& step : steps) {
    std::string error;
    EXPECT_EQ(Publish(step.wizard, step.signed_release ? key_path_ : "", step.serial, &error), step.expected)
        << step.label << ": " << error;
  }
  const ReleaseCheckResult result = Check({public_key_});
  EXPECT_EQ(result.fault, ReleaseFault::kNone) << result.message;
  EXPECT_EQ(result.serial, 11u);
  EXPECT_EQ(site_.Files().size(), 4u) << "archive, script, hash list and signature; nothing else";
}

TEST_F(SignedReleaseTest, CheckJudgesTheSignatureAgainstTheGivenKeys) {
  std::string error;
  ASSERT_EQ(Publish("current", key_path_, 0, &error), 1u) << error;
  std::string signature;
  ASSERT_TRUE(zvtest::ReadFile(signature_path_, &signature));
  const std::string script_path = site_.path() + "/gamepatch01.zarvo.example/Zarvo/ZVUpdate.htm";
  std::string script;
  ASSERT_TRUE(zvtest::ReadFile(script_path, &script));

  const struct {
    const char* label;
    std::vector<ZVReleasePublicKey> keys;
    std::string signature;  // the file's content; empty: no file
    std::string script;
    ReleaseFault fault;
  } cases[] = {
      {"its key", {public_key_}, signature, script, ReleaseFault::kNone},
      {"old and new key", {other_public_key_, public_key_}, signature, script, ReleaseFault::kNone},
      {"no keys: unchecked", {}, "", script, ReleaseFault::kNone},
      {"another key", {other_public_key_}, signature, script, ReleaseFault::kSignatureInvalid},
      {"no signature", {public_key_}, "", script, ReleaseFault::kSignatureUnavailable},
      {"malformed", {public_key_}, "[ZarvoReleaseSignature]\r\nSerial=1\r\n", script, ReleaseFault::kSignatureInvalid},
      {"changed script", {public_key_}, signature, script + "; one more comment\r\n", ReleaseFault::kSignatureInvalid},
  };
  for (const auto& c : cases) {
    if (c.signature.empty()) {
      zvtest::RemoveFile(signature_path_);
    } else {
      ASSERT_TRUE(zvtest::WriteFile(signature_path_, c.signature));
    }
    ASSERT_TRUE(zvtest::WriteFile(script_path, c.script));
    const ReleaseCheckResult result = Check(c.keys);
    EXPECT_EQ(result.fault, c.fault) << c.label << ": " << result.message;
  }
}

// Serves a site, but its hash list changes after the first request, as on a server being
// republished between two requests.
class CChangingListSource : public IReleaseSource {
 public:
  CChangingListSource(const std::string& site, std::string list_url, std::string later_list)
      : site_(site), list_url_(std::move(list_url)), later_list_(std::move(later_list)) {}
  Status Fetch(const std::string& url, int64_t limit, std::string* body, std::string* error) override {
    if (url == list_url_ && list_requests_++ > 0) {
      *body = later_list_;
      return kFound;
    }
    return site_.Fetch(url, limit, body, error);
  }

 private:
  CSiteFolderSource site_;
  std::string list_url_, later_list_;
  int list_requests_ = 0;
};

// An update wizard with keys built in checks the archive against the list the signature
// covers, never against a second download; so does check.
TEST_F(SignedReleaseTest, CheckJudgesTheArchiveByTheSignedList) {
  std::string error;
  ASSERT_EQ(Publish("current", key_path_, 0, &error), 1u) << error;
  const std::string script_url = DefaultSettings("current", site_.path()).script_url;
  std::string list_url, other_digest;
  ASSERT_TRUE(DeriveHashInfoUrl(script_url, &list_url));
  ASSERT_TRUE(EncryptHash(Sha1Digest("not the archive"), &other_digest));
  CChangingListSource source(site_.path(), list_url, HashListText(other_digest));
  const ReleaseCheckResult result = CheckRelease(&source, script_url, {public_key_});
  EXPECT_EQ(result.fault, ReleaseFault::kNone) << result.message;
}

}  // namespace
}  // namespace zvpublishtest
