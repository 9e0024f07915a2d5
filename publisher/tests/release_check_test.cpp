// zvpublish check over a table of broken releases: each made from a good release by one
// change, each found with a message that names it; the good one passes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "hash_decrypt.h"
#include "publish_defaults.h"
#include "publisher_test_support.h"
#include "release_check.h"
#include "release_source.h"
#include "release_writer.h"
#include "wizard_archive.h"

namespace zvpublishtest {
namespace {

// A release as the check reads it: the three files by URL, changeable one by one.
struct Release {
  std::string script_url = DefaultScriptUrl();
  std::string list_url;
  std::string wizard_url = DefaultWizardUrl();
  std::string script, list, archive;
  bool has_script = true;
  bool has_list = true;
  bool has_archive = true;

  // Each file is served only while its has_ flag is set, so a case can clear a flag to make that
  // file look unpublished.
  CMemorySource Source() const {
    CMemorySource source;
    if (has_script) source.Put(script_url, script);
    if (has_list) source.Put(list_url, list);
    if (has_archive) source.Put(wizard_url, archive);
    return source;
  }
};

// SHA-1 first, then the same enciphering the release uses, so the result is the exact text that
// Replace can find in the script and in the list.
std::string Enciphered(const std::string& bytes) {
  std::string text;
  EncryptHash(Sha1Digest(bytes), &text);
  return text;
}

// A failed ASSERT here ends only this helper and not the calling test, as gtest's fatal assertions
// return from the function they are in.
void Replace(std::string* text, const std::string& from, const std::string& to) {
  const size_t at = text->find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text->replace(at, from.size(), to);
}

// The archive changed, with both digests following it (so that only the change shows).
void SetArchive(Release* r, const std::string& archive) {
  // The script and the list each carry the archive's enciphered digest, and both are updated so
  // that they keep matching the changed archive.
  const std::string old_digest = Enciphered(r->archive);
  r->archive = archive;
  const std::string digest = Enciphered(archive);
  Replace(&r->script, old_digest, digest);
  Replace(&r->list, old_digest, digest);
}

class ReleaseCheckTest : public ::testing::Test {
 protected:
  // The good release is composed in memory and never published; the scratch folder goes away when
  // SetUp returns, and only the bytes and the list URL are kept.
  void SetUp() override {
    if (!HaveWizards()) GTEST_SKIP() << "no stand-in run wizards (mingw-w64 missing)";
    CScratchFolder site;
    ReleaseFiles files;
    std::string error;
    ASSERT_TRUE(ComposeRelease(DefaultSettings("current", site.path()), &files, &error)) << error;
    good_.script = files.script;
    good_.list = files.hash_list;
    good_.archive = files.archive;
    good_.list_url = files.list_url;
  }
  Release good_;
};

TEST_F(ReleaseCheckTest, FindsEachFaultOfABrokenReleaseAndPassesAGoodOne) {
  // A well-formed enciphered digest that matches none of the archives used here.
  const std::string other_digest = Enciphered("not the archive");
  const struct {
    const char* name;
    std::function<void(Release*)> change;
    ReleaseFault fault;
    const char* message_part;
  } cases[] = {
      {"good release", [](Release*) {}, ReleaseFault::kNone, "would accept"},
      {"good release without a hash list (the script's digest decides)", [](Release* r) { r->has_list = false; },
       ReleaseFault::kNone, "checked by the script's digest"},
      {"wrong digest in the hash list",
       [&](Release* r) { Replace(&r->list, Enciphered(r->archive), other_digest); }, ReleaseFault::kDigestMismatch,
       "the hash list's entry ZVWizard24.exe.zip says"},
      // The update wizard settles a mismatch by hashing the file again, where only CheckType 2
      // lets it pass: any other value but 1 is as strict as 0.
      {"wrong digest in the hash list, CheckType 3",
       [&](Release* r) {
         Replace(&r->list, Enciphered(r->archive), other_digest);
         Replace(&r->list, "CheckType=0", "CheckType=3");
       },
       ReleaseFault::kDigestMismatch, "digest mismatch"},
      {"wrong digest in the hash list, CheckType 2 (report only)",
       [&](Release* r) {
         Replace(&r->list, Enciphered(r->archive), other_digest);
         Replace(&r->list, "CheckType=0", "CheckType=2");
       },
       ReleaseFault::kNone, "would accept"},
      {"hash list decides over a right script digest",
       [&](Release* r) { Replace(&r->list, Enciphered(r->archive), other_digest); }, ReleaseFault::kDigestMismatch,
       "digest mismatch"},
      {"wrong script digest and no list entry",
       [&](Release* r) {
         Replace(&r->script, Enciphered(r->archive), other_digest);
         // Renaming the list entry to another file leaves the script's wrong digest as the only
         // one that applies to the archive.
         Replace(&r->list, "ZVWizard24.exe.zip=", "ZVUpdate26.exe=");
       },
       ReleaseFault::kDigestMismatch, "the script's WizardFileHash says"},
      {"list entry that does not decipher, and no script digest",
       [&](Release* r) {
         Replace(&r->list, Enciphered(r->archive), "not+base64+of+anything");
         // ";" starts a comment line, so the script no longer gives a WizardFileHash and only the
         // undecipherable list entry is left.
         Replace(&r->script, "WizardFileHash", ";");
       },
       ReleaseFault::kDigestMismatch, "does not decipher"},
      // The update wizard's verifier takes the script's digest before an undecipherable entry.
      {"list entry that does not decipher, and a right script digest",
       [&](Release* r) { Replace(&r->list, Enciphered(r->archive), "not+base64+of+anything"); }, ReleaseFault::kNone,
       "checked by the script's digest"},
      {"archive without the run wizard",
       [](Release* r) {
         std::string renamed = r->archive;
         // A zip names each item twice, in its local header and in the central directory; a rename
         // of equal length keeps every offset valid.
         for (int i = 0; i < 2; ++i) Replace(&renamed, "ZVWizard24.exe", "ZVWizard24.ex_");
         SetArchive(r, renamed);
       },
       ReleaseFault::kMissingItem, "holds no ZVWizard24.exe"},
      {"archive with damaged data",
       [](Release* r) {
         std::string damaged = r->archive;
         // Flipping the middle byte hits the item's data in this archive; since SetArchive keeps
         // the digests in step, the fault shows up as a damaged item and not as a digest mismatch.
         damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x55);
         SetArchive(r, damaged);
       },
       ReleaseFault::kDamagedItem, "cannot be taken out"},
      {"archive that is a web page", [](Release* r) { SetArchive(r, "<html><body>busy</body></html>"); },
       ReleaseFault::kNotZip, "is not a zip file"},
      {"version mismatch", [](Release* r) { Replace(&r->script, "1.0.2.3", "1.0.3.0"); },
       ReleaseFault::kVersionMismatch, "version mismatch"},
      {"archive URL outside the accepted bases",
       [](Release* r) {
         const std::string outside = "http://download-cdn.zarvo.example/Other/ZVWizard24.zip";
         // The URL is changed both in the script and where the source serves the archive, so the
         // fetch still succeeds and only the base rule fails.
         Replace(&r->script, r->wizard_url, outside);
         r->wizard_url = outside;
       },
       ReleaseFault::kWizardUrl, "outside the accepted bases"},
      {"script URL outside the first patch server",
       [](Release* r) { r->script_url = "http://gamepatch02.zarvo.example:49254/Zarvo/ZVUpdate.htm"; },
       ReleaseFault::kScriptUrl, "outside the first patch server's base"},
      {"program name mismatch", [](Release* r) { Replace(&r->script, "ZarvoAvatar", "AnotherGame"); },
       ReleaseFault::kProgramMismatch, "program name mismatch"},
      {"script without header", [](Release* r) { Replace(&r->script, "[ZarvoUpdateFile]\r\n", ""); },
       ReleaseFault::kNoHeader, "[ZarvoUpdateFile]"},
      {"script with a comment-only file", [](Release* r) { r->script = "; nothing here\r\n\r\n"; },
       ReleaseFault::kNoHeader, "no [ZarvoUpdateFile] header"},
      {"script line rejected", [](Release* r) { Replace(&r->script, "ProgramName", "Bogus value\r\nProgramName"); },
       ReleaseFault::kScriptLine, "rejected at line 3"},
      {"script without install URL", [](Release* r) { Replace(&r->script, "FullInstallFileURL", "; "); },
       ReleaseFault::kNoInstallUrl, "FullInstallFileURL"},
      {"script without WizardVersion", [](Release* r) { Replace(&r->script, "WizardVersion", ";"); },
       ReleaseFault::kNoWizard, "WizardVersion"},
      {"archive not published", [](Release* r) { r->has_archive = false; }, ReleaseFault::kArchiveUnavailable,
       "cannot be fetched"},
      {"script not published", [](Release* r) { r->has_script = false; },
       ReleaseFault::kScriptUnavailable, "cannot be read"},
  };
  // Every case starts from a fresh copy of the good release and applies its one change.
  for (const auto& c : cases) {
    Release release = good_;
    c.change(&release);
    CMemorySource source = release.Source();
    const ReleaseCheckResult result = CheckRelease(&source, release.script_url);
    EXPECT_EQ(result.fault, c.fault) << c.name << ": " << result.message;
    EXPECT_NE(result.message.find(c.message_part), std::string::npos) << c.name << ": " << result.message;
  }
}

TEST_F(ReleaseCheckTest, NotesWhatStopsNothingButWeakensTheCheck) {
  const struct {
    const char* name;
    std::function<void(Release*)> change;
    const char* note_part;
  } cases[] = {
      {"check off", [](Release* r) { Replace(&r->list, "CheckType=0", "CheckType=1"); }, "checks no digest"},
      {"report only", [](Release* r) { Replace(&r->list, "CheckType=0", "CheckType=2"); }, "reported but passes"},
      {"no list", [](Release* r) { r->has_list = false; }, "no hash-information list"},
  };
  for (const auto& c : cases) {
    Release release = good_;
    c.change(&release);
    CMemorySource source = release.Source();
    const ReleaseCheckResult result = CheckRelease(&source, release.script_url);
    EXPECT_EQ(result.fault, ReleaseFault::kNone) << c.name << ": " << result.message;
    bool noted = false;
    // It is enough for any one of the notes to contain the expected part.
    for (const std::string& note : result.notes) noted |= note.find(c.note_part) != std::string::npos;
    EXPECT_TRUE(noted) << c.name;
  }
}

}  // namespace
}  // namespace zvpublishtest
