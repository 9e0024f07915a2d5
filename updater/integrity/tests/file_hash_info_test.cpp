#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "file_hash_info.h"
#include "hash_decrypt.h"
#include "mbcs_text.h"
#include "integrity_test_support.h"

namespace {

struct Sample {
  const char* file_name;
  size_t size;
  const char* sha1;  // by sha1sum, upper case
};

// Sample files beside the test program and their digests, made at build time by
// make_test_vectors.sh.
const Sample kSamples[] = {
#include "sample_digests.inc"
};

std::string SamplePath(const Sample& sample) {
  return zvtest::OwnDirectory() + "integrity_samples/" + sample.file_name;
}

const Sample& Abc() {
  return *std::find_if(std::begin(kSamples), std::end(kSamples),
                       [](const Sample& s) { return std::string(s.file_name) == "sample_abc.bin"; });
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// A different digest of the same form.
std::string Altered(std::string digest) {
  digest[0] = digest[0] == '0' ? '1' : '0';
  return digest;
}

void Feed(CFileHashInfo& info, const std::string& data, size_t piece) {
  for (size_t at = 0; at < data.size(); at += piece) {
    info.Update(data.data() + at, std::min(piece, data.size() - at));
  }
}

// A scratch file that removes itself.
class ScratchFile {
 public:
  ScratchFile(const std::string& name, const std::string& content) : path_(zvtest::UniqueTempPath(name)) {
    EXPECT_TRUE(zvtest::WriteFile(path_, content));
  }
  ~ScratchFile() { zvtest::RemoveFile(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

TEST(FileHashInfoTest, FileDigestsMatchSha1sum) {
  for (const Sample& sample : kSamples) {
    zvtest::TraceCapture traces;
    CFileHashInfo info;
    const std::string path = SamplePath(sample);
    EXPECT_TRUE(info.VerifyFile(path, sample.sha1)) << path;
    // The computed digest is traced as 40 upper-case hex characters.
    const std::string expected_line = "Verify :  filename[" + path + "]  org-hash[" + sample.sha1 +
                                      "]  calc-hash[" + sample.sha1 + "] check_type[0]";
    ASSERT_EQ(traces.lines().size(), 1u) << path;
    EXPECT_EQ(traces.lines()[0], expected_line);

    EXPECT_TRUE(info.VerifyFile(path, Lower(sample.sha1).c_str())) << path;
    EXPECT_FALSE(info.VerifyFile(path, Altered(sample.sha1).c_str())) << path;
    EXPECT_EQ(info.GetMismatchList(), std::vector<std::string>{path});
  }
}

TEST(FileHashInfoTest, StreamDigestsMatchSha1sumWhateverThePieces) {
  CFileHashInfo info;  // one object for every file: each verification restarts the digest
  for (const Sample& sample : kSamples) {
    std::string content;
    ASSERT_TRUE(zvtest::ReadFile(SamplePath(sample), &content));
    ASSERT_EQ(content.size(), sample.size);
    for (size_t piece : {size_t{1}, size_t{63}, size_t{4096}, content.size() + 1}) {
      if (piece == 1 && content.size() > 70000) continue;  // byte by byte only for small files
      zvtest::TraceCapture traces;
      Feed(info, content, piece);
      EXPECT_TRUE(info.VerifyStream("download/" + std::string(sample.file_name), false, sample.sha1))
          << sample.file_name << " in pieces of " << piece;
      ASSERT_EQ(traces.Matching("Verify(stream) :").size(), 1u);
      EXPECT_NE(traces.lines()[0].find(std::string("calc-hash[") + sample.sha1 + "]"), std::string::npos)
          << traces.lines()[0];
    }
  }
  EXPECT_TRUE(info.GetMismatchList().empty());
}

enum Mode { kStream, kStreamWithFallback, kFile };

TEST(FileHashInfoTest, CheckTypeDecidesWhatAMismatchDoes) {
  const struct {
    const char* what;
    int32_t check_type;
    Mode mode;
    bool stream_right;  // stream mode: the pieces fed are the right file
    bool disk_right;    // the file on disk is the right file
    bool result;
    bool recorded;
  } cases[] = {
      {"strict, stream matches", 0, kStream, true, false, true, false},
      {"strict, stream differs", 0, kStream, false, true, false, true},
      {"strict, stream differs, disk decides: right", 0, kStreamWithFallback, false, true, true, false},
      {"strict, stream differs, disk decides: wrong", 0, kStreamWithFallback, false, false, false, true},
      {"strict, file matches", 0, kFile, false, true, true, false},
      {"strict, file differs", 0, kFile, false, false, false, true},
      {"off, stream differs", 1, kStream, false, false, true, false},
      {"off, stream differs, with fallback", 1, kStreamWithFallback, false, false, true, false},
      {"off, file differs", 1, kFile, false, false, true, false},
      {"report, stream differs", 2, kStream, false, false, true, false},
      {"report, stream differs, disk decides: wrong", 2, kStreamWithFallback, false, false, true, true},
      {"report, file differs", 2, kFile, false, false, true, true},
      // Other values pass in stream mode and fail in file mode.
      {"3, stream differs", 3, kStream, false, false, true, false},
      {"3, stream differs, disk decides: wrong", 3, kStreamWithFallback, false, false, false, true},
      {"3, file differs", 3, kFile, false, false, false, true},
      {"-1, stream differs", -1, kStream, false, false, true, false},
      {"-1, file differs", -1, kFile, false, false, false, true},
  };
  const char* const digest = Abc().sha1;
  for (const auto& c : cases) {
    ScratchFile file("wizard.zip", c.disk_right ? "abc" : "abd");
    zvtest::TraceCapture traces;
    CFileHashInfo info;
    info.SetCheckType(c.check_type);
    bool result;
    if (c.mode == kFile) {
      result = info.VerifyFile(file.path(), digest);
    } else {
      info.Update(c.stream_right ? "abc" : "abx", 3);
      result = info.VerifyStream(file.path(), c.mode == kStreamWithFallback, digest);
    }
    EXPECT_EQ(result, c.result) << c.what;
    std::vector<std::string> recorded;
    if (c.recorded) recorded.push_back(file.path());
    EXPECT_EQ(info.GetMismatchList(), recorded) << c.what;
    if (c.check_type == CFileHashInfo::kCheckOff) {
      EXPECT_TRUE(traces.lines().empty()) << c.what;
      EXPECT_EQ(info.GetComparisonCount(), 0) << c.what;
    } else {
      EXPECT_EQ(traces.Matching("Verify(stream) :").size(), c.mode == kFile ? 0u : 1u) << c.what;
      const bool file_hashed = c.mode == kFile || (c.mode == kStreamWithFallback && !c.stream_right);
      EXPECT_EQ(traces.Matching("Verify :").size(), file_hashed ? 1u : 0u) << c.what;
      // Every digest compared counts, the stream's and the file's that overrules it.
      EXPECT_EQ(info.GetComparisonCount(), (c.mode == kFile ? 0 : 1) + (file_hashed ? 1 : 0)) << c.what;
    }
  }
}

TEST(FileHashInfoTest, ListEntryByBareCaseSensitiveNameComesBeforeTheCallersDigest) {
  const std::string right = Abc().sha1;
  const std::string wrong = Altered(right);
  CFileHashInfo info;
  EXPECT_TRUE(info.AddExpectedDigest("Wizard.zip", wrong));
  EXPECT_TRUE(info.AddExpectedDigest("other.zip", Lower(right)));
  // The first digest given for a name stays.
  EXPECT_FALSE(info.AddExpectedDigest("other.zip", wrong));
  EXPECT_EQ(info.GetExpectedDigests().at("other.zip"), Lower(right));

  const struct {
    const char* path;
    const char* caller_digest;
    bool result;
  } cases[] = {
      {"C:\\games\\zarvo\\Wizard.zip", right.c_str(), false},  // the list's digest wins
      {"C:\\games\\zarvo\\wizard.zip", right.c_str(), true},   // no entry: the caller's digest
      {"C:\\games\\zarvo\\wizard.zip", wrong.c_str(), false},
      {"C:/games/zarvo/other.zip", wrong.c_str(), true},       // list digest in lower case
      {"other.zip", nullptr, true},
      {"dir\\other.zip\\Wizard.zip", nullptr, false},
  };
  for (const auto& c : cases) {
    info.Update("abc", 3);
    EXPECT_EQ(info.VerifyStream(c.path, false, c.caller_digest), c.result) << c.path;
  }
  const std::vector<std::string> recorded = {"C:\\games\\zarvo\\Wizard.zip", "C:\\games\\zarvo\\wizard.zip",
                                             "dir\\other.zip\\Wizard.zip"};
  EXPECT_EQ(info.GetMismatchList(), recorded);
}

TEST(FileHashInfoTest, WithoutAnyExpectedDigestNothingIsHashed) {
  ScratchFile file("unknown.zip", "abd");
  for (const char* caller_digest : {static_cast<const char*>(nullptr), ""}) {
    zvtest::TraceCapture traces;
    CFileHashInfo info;
    info.Update("abx", 3);
    EXPECT_TRUE(info.VerifyStream(file.path(), true, caller_digest));
    EXPECT_TRUE(info.VerifyFile(file.path(), caller_digest));
    // No digest at all is silent; an empty one may be a digest lost on the way: traced.
    const size_t traced = caller_digest == nullptr ? 0u : 2u;
    EXPECT_EQ(traces.lines().size(), traced);
    EXPECT_EQ(traces.Matching("filename[" + file.path() + "]  empty expected digest").size(), traced);
    EXPECT_TRUE(info.GetMismatchList().empty());
    EXPECT_EQ(info.GetComparisonCount(), 0);
  }
}

// A digest that was given but did not decipher never lets a file pass a strict check.
TEST(FileHashInfoTest, AnUndecipherableDigestIsAMismatch) {
  const std::string right = Abc().sha1;
  const struct {
    const char* what;
    bool list_entry_undecipherable;
    const char* caller_digest;
    int32_t check_type;
    bool result;
  } cases[] = {
      {"script digest undecipherable", false, kUndecipherableDigest, 0, false},
      {"list entry undecipherable, no script digest", true, nullptr, 0, false},
      {"list entry undecipherable, empty script digest", true, "", 0, false},
      {"list entry undecipherable, both undecipherable", true, kUndecipherableDigest, 0, false},
      {"list entry undecipherable, script digest right", true, right.c_str(), 0, true},
      {"script digest undecipherable, report only", false, kUndecipherableDigest, 2, true},
      {"script digest undecipherable, check off", false, kUndecipherableDigest, 1, true},
  };
  for (const auto& c : cases) {
    ScratchFile file("wizard.zip", "abc");
    for (bool fall_back : {false, true}) {
      CFileHashInfo info;
      info.SetCheckType(c.check_type);
      if (c.list_entry_undecipherable) info.AddUndecipherableDigest(GetBareFileName(file.path()));
      info.Update("abc", 3);
      EXPECT_EQ(info.VerifyStream(file.path(), fall_back, c.caller_digest), c.result)
          << c.what << (fall_back ? ", with fallback" : "");
      EXPECT_EQ(info.VerifyFile(file.path(), c.caller_digest), c.result) << c.what;
    }
  }
  // A good entry for the name, even one given later, is the list's digest.
  ScratchFile file("wizard.zip", "abc");
  CFileHashInfo info;
  info.AddUndecipherableDigest(GetBareFileName(file.path()));
  EXPECT_TRUE(info.AddExpectedDigest(GetBareFileName(file.path()), right));
  EXPECT_TRUE(info.VerifyFile(file.path(), nullptr));
}

TEST(FileHashInfoTest, EveryVerificationLeavesTheStreamDigestRestarted) {
  const char* const digest = Abc().sha1;
  ScratchFile file("wizard.zip", "abc");
  CFileHashInfo info;
  // Pieces of a file that needed no check, or were checked with the check off, or came
  // before a file-mode check, must not reach the next file's digest.
  info.Update("junk", 4);
  EXPECT_TRUE(info.VerifyStream(file.path(), false, nullptr));
  info.Update("abc", 3);
  EXPECT_TRUE(info.VerifyStream(file.path(), false, digest));

  info.SetCheckType(CFileHashInfo::kCheckOff);
  info.Update("junk", 4);
  EXPECT_TRUE(info.VerifyStream(file.path(), false, digest));
  info.SetCheckType(CFileHashInfo::kCheckStrict);
  info.Update("abc", 3);
  EXPECT_TRUE(info.VerifyStream(file.path(), false, digest));

  info.Update("junk", 4);
  EXPECT_TRUE(info.VerifyFile(file.path(), digest));
  info.Update("abc", 3);
  EXPECT_TRUE(info.VerifyStream(file.path(), false, digest));
  EXPECT_TRUE(info.GetMismatchList().empty());
}

TEST(FileHashInfoTest, AFileThatCannotBeReadIsAMismatch) {
  const char* const digest = Abc().sha1;
  const std::string missing = zvtest::UniqueTempPath("missing.zip");
  const std::string folder = zvtest::OwnDirectory() + "integrity_samples";
  for (const std::string& path : {missing, folder}) {
    for (int32_t check_type : {0, 2}) {
      zvtest::TraceCapture traces;
      CFileHashInfo info;
      info.SetCheckType(check_type);
      EXPECT_EQ(info.VerifyFile(path, digest), check_type == 2) << path;
      EXPECT_EQ(info.GetMismatchList(), std::vector<std::string>{path});
      EXPECT_EQ(traces.Matching("cannot read file[" + path + "]").size(), 1u) << path;
      // The same through the stream fallback.
      info.Update("abx", 3);
      EXPECT_EQ(info.VerifyStream(path, true, digest), check_type == 2) << path;
      EXPECT_EQ(info.GetMismatchList().size(), 2u);
    }
  }
  // A list entry that deciphered to an empty digest does not let an unreadable file pass.
  CFileHashInfo info;
  info.AddExpectedDigest(GetBareFileName(missing), "");
  EXPECT_FALSE(info.VerifyFile(missing, nullptr));
}

TEST(FileHashInfoTest, VerifiesFilesWithKoreanNames) {
  // In the Windows build the name is in the ANSI code page (949), as the wizard's paths are.
  ScratchFile file("마법사.zip", "abc");
  CFileHashInfo info;
  EXPECT_TRUE(info.VerifyFile(file.path(), Abc().sha1));
  EXPECT_FALSE(info.VerifyFile(file.path(), Altered(Abc().sha1).c_str()));
  EXPECT_EQ(info.GetMismatchList(), std::vector<std::string>{file.path()});
}

TEST(FileHashInfoTest, BareNameAndDigestComparison) {
  EXPECT_EQ(GetBareFileName("C:\\a\\b/c.zip"), "c.zip");
  EXPECT_EQ(GetBareFileName("c.zip"), "c.zip");
  EXPECT_EQ(GetBareFileName("C:\\a\\"), "");
  {
    // 0x95 0x5C is one Japanese character whose trail byte is a backslash.
    CZVAnsiCodePageForTesting japanese(932);
    EXPECT_EQ(GetBareFileName("C:\\a\\\x95\\.zip"), "\x95\\.zip");
  }
  EXPECT_TRUE(DigestTextEquals("A9993e36", "a9993E36"));
  EXPECT_FALSE(DigestTextEquals("A9993E36", "A9993E3"));
  EXPECT_FALSE(DigestTextEquals("A9993E36", "A9993E37"));
}

}  // namespace
