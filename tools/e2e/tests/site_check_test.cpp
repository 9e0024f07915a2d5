// The site's files hold what each case says, read with the update wizard's own parser,
// decipher and zip reader: a case that does not fail (or pass) the way its name says would
// make every test built on it say the wrong thing. And the fake run wizards and the
// browser stand-in carry the versions the tests rely on.
#include <gtest/gtest.h>

#include <windows.h>

#include <cryptopp/sha.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "bench_servers.h"
#include "e2e_site.h"
#include "e2e_support.h"
#include "hash_decrypt.h"
#include "portal_config.h"
#include "sentence_parse.h"
#include "wizard_bench.h"
#include "zip_archive.h"

namespace zve2e {
namespace {

// The outcome of feeding the script: accepted with a header, accepted but no header seen, or
// refused at some line.
enum class Parse { kAccepted, kNoHeader, kRejected };
// How a stored digest compares with the archive's SHA-1. An empty entry is kAbsent. kNoList
// applies only to the hash list, when its file does not exist.
enum class Digest { kRight, kWrong, kAbsent, kNoList };
// Where the wizard URL points, judged by its prefix: the portal CDN's common base, the test
// server's base, or anywhere else.
enum class Base { kDelivery, kTestServer, kOutside };
// What ReadArchive reports. kNone is used only for a case that has no archive file to read.
enum class Archive { kWizard, kNotZip, kNoItem, kInflateFails, kNone };

// One row per site case, holding everything TheCaseHoldsWhatItsNameSays checks for that case.
struct SiteExpectation {
  SiteCase id;
  Parse parse;
  // Whether the parsed program name equals kSiteScriptProgramName.
  bool program_name_matches;
  // Whether the parser found a non-empty full install file URL.
  bool install_url;
  Base base;
  Digest script_digest;
  Digest list_digest;
  Archive archive;
  const char* archive_file;  // in the site folder; null when nothing is there
  int list_check_type = 0;   // the hash list's "CheckType"
};

// The rows must stay in the same order as kSiteCases; EveryCaseHasItsExpectation checks the count
// and the order index by index.
const SiteExpectation kExpectations[] = {
    {SiteCase::kCurrent, Parse::kAccepted, true, true, Base::kDelivery, Digest::kRight, Digest::kRight,
     Archive::kWizard, "cdn\\Common\\e2e\\current\\ZVWizard24.zip"},
    {SiteCase::kListWithoutEntry, Parse::kAccepted, true, true, Base::kDelivery, Digest::kRight, Digest::kAbsent,
     Archive::kWizard, "cdn\\Common\\e2e\\list_without_entry\\ZVWizard24.zip"},
    {SiteCase::kScriptHashMismatch, Parse::kAccepted, true, true, Base::kDelivery, Digest::kWrong,
     Digest::kAbsent, Archive::kWizard, "cdn\\Common\\e2e\\script_hash_mismatch\\ZVWizard24.zip"},
    {SiteCase::kListOverScriptHash, Parse::kAccepted, true, true, Base::kDelivery, Digest::kWrong,
     Digest::kRight, Archive::kWizard, "cdn\\Common\\e2e\\list_over_script_hash\\ZVWizard24.zip"},
    {SiteCase::kHashMismatch, Parse::kAccepted, true, true, Base::kDelivery, Digest::kRight, Digest::kWrong,
     Archive::kWizard, "cdn\\Common\\e2e\\hash_mismatch\\ZVWizard24.zip"},
    {SiteCase::kHashListMissing, Parse::kAccepted, true, true, Base::kDelivery, Digest::kWrong, Digest::kNoList,
     Archive::kWizard, "cdn\\Common\\e2e\\hash_list_missing\\ZVWizard24.zip"},
    {SiteCase::kNoHeader, Parse::kNoHeader, false, false, Base::kOutside, Digest::kAbsent, Digest::kRight,
     Archive::kWizard, "cdn\\Common\\e2e\\no_header\\ZVWizard24.zip"},
    {SiteCase::kNameMismatch, Parse::kAccepted, false, true, Base::kDelivery, Digest::kRight, Digest::kRight,
     Archive::kWizard, "cdn\\Common\\e2e\\name_mismatch\\ZVWizard24.zip"},
    {SiteCase::kNoInstallUrl, Parse::kAccepted, true, false, Base::kDelivery, Digest::kRight, Digest::kRight,
     Archive::kWizard, "cdn\\Common\\e2e\\no_install_url\\ZVWizard24.zip"},
    {SiteCase::kRejectedLine, Parse::kRejected, true, false, Base::kOutside, Digest::kAbsent, Digest::kRight,
     Archive::kWizard, "cdn\\Common\\e2e\\rejected_line\\ZVWizard24.zip"},
    {SiteCase::kWizardUrlOutside, Parse::kAccepted, true, true, Base::kOutside, Digest::kRight, Digest::kRight,
     Archive::kWizard, "cdn\\Other\\wizard_url_outside\\ZVWizard24.zip"},
    {SiteCase::kTestServerArchive, Parse::kAccepted, true, true, Base::kTestServer, Digest::kRight,
     Digest::kRight, Archive::kWizard, "testserver\\e2e\\test_server_archive\\ZVWizard24.zip"},
    {SiteCase::kArchive404, Parse::kAccepted, true, true, Base::kDelivery, Digest::kRight, Digest::kRight,
     Archive::kNone, nullptr},
    // The fault server serves these from the site's current archive.
    {SiteCase::kArchiveCut, Parse::kAccepted, true, true, Base::kDelivery, Digest::kRight, Digest::kRight,
     Archive::kWizard, "files\\current.zip"},
    {SiteCase::kArchiveStall, Parse::kAccepted, true, true, Base::kDelivery, Digest::kRight, Digest::kRight,
     Archive::kWizard, "files\\current.zip"},
    {SiteCase::kArchiveSlow, Parse::kAccepted, true, true, Base::kDelivery, Digest::kRight, Digest::kRight,
     Archive::kWizard, "files\\current.zip"},
    // Archives that fail only after they have been verified.
    {SiteCase::kNotZip, Parse::kAccepted, true, true, Base::kDelivery, Digest::kRight, Digest::kRight,
     Archive::kNotZip, "cdn\\Common\\e2e\\not_zip\\ZVWizard24.zip"},
    {SiteCase::kNoItem, Parse::kAccepted, true, true, Base::kDelivery, Digest::kRight, Digest::kRight,
     Archive::kNoItem, "cdn\\Common\\e2e\\no_item\\ZVWizard24.zip"},
    {SiteCase::kInflateCrc, Parse::kAccepted, true, true, Base::kDelivery, Digest::kRight, Digest::kRight,
     Archive::kInflateFails, "cdn\\Common\\e2e\\inflate_crc\\ZVWizard24.zip"},
    {SiteCase::kInflateStream, Parse::kAccepted, true, true, Base::kDelivery, Digest::kRight, Digest::kRight,
     Archive::kInflateFails, "cdn\\Common\\e2e\\inflate_stream\\ZVWizard24.zip"},
    // The run wizard padded past several of the update wizard's pieces.
    {SiteCase::kLargeArchive, Parse::kAccepted, true, true, Base::kDelivery, Digest::kRight, Digest::kRight,
     Archive::kWizard, "cdn\\Common\\e2e\\large_archive\\ZVWizard24.zip"},
    // Signed releases: whole and right in themselves; their signatures decide
    // (updater/tests/e2e/signed_release_e2e_test.cpp).
    {SiteCase::kSigned, Parse::kAccepted, true, true, Base::kDelivery, Digest::kRight, Digest::kRight,
     Archive::kWizard, "cdn\\Common\\e2e\\signed\\ZVWizard24.zip"},
    {SiteCase::kSignedRotated, Parse::kAccepted, true, true, Base::kDelivery, Digest::kRight, Digest::kRight,
     Archive::kWizard, "cdn\\Common\\e2e\\signed_rotated\\ZVWizard24.zip"},
    {SiteCase::kSignedOlder, Parse::kAccepted, true, true, Base::kDelivery, Digest::kRight, Digest::kRight,
     Archive::kWizard, "cdn\\Common\\e2e\\signed_older\\ZVWizard24.zip"},
    {SiteCase::kSignedScriptChanged, Parse::kAccepted, true, true, Base::kDelivery, Digest::kRight, Digest::kRight,
     Archive::kWizard, "cdn\\Common\\e2e\\signed_script_changed\\ZVWizard24.zip"},
    {SiteCase::kSignedListChanged, Parse::kAccepted, true, true, Base::kDelivery, Digest::kRight, Digest::kRight,
     Archive::kWizard, "cdn\\Common\\e2e\\signed_list_changed\\ZVWizard24.zip", 1},
    {SiteCase::kSignedMissing, Parse::kAccepted, true, true, Base::kDelivery, Digest::kRight, Digest::kRight,
     Archive::kWizard, "cdn\\Common\\e2e\\signed_missing\\ZVWizard24.zip"},
    {SiteCase::kSignedMalformed, Parse::kAccepted, true, true, Base::kDelivery, Digest::kRight, Digest::kRight,
     Archive::kWizard, "cdn\\Common\\e2e\\signed_malformed\\ZVWizard24.zip"},
    {SiteCase::kSignedStranger, Parse::kAccepted, true, true, Base::kDelivery, Digest::kRight, Digest::kRight,
     Archive::kWizard, "cdn\\Common\\e2e\\signed_stranger\\ZVWizard24.zip"},
    {SiteCase::kSignedListDecides, Parse::kAccepted, true, true, Base::kDelivery, Digest::kAbsent, Digest::kWrong,
     Archive::kWizard, "cdn\\Common\\e2e\\signed_list_decides\\ZVWizard24.zip"},
};

// gtest calls this to print a parameter, so a failure names the site case instead of dumping the
// struct's bytes.
void PrintTo(const SiteExpectation& expected, std::ostream* os) { *os << GetSiteCase(expected.id).name; }

// The SHA-1 of data as 40 uppercase hex characters, two per digest byte: 0x3A gives "3A".
// ClassifyDigest compares without regard to case, so the case of the letters does not matter.
std::string Sha1Hex(const std::string& data) {
  CryptoPP::SHA1 sha1;
  uint8_t digest[CryptoPP::SHA1::DIGESTSIZE];
  sha1.CalculateDigest(digest, reinterpret_cast<const uint8_t*>(data.data()), data.size());
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (uint8_t byte : digest) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  // Text shorter than the prefix is false. Otherwise only the first prefix.size() bytes are
  // compared, without regard to case.
  return text.size() >= prefix.size() && lstrcmpiA(text.substr(0, prefix.size()).c_str(), prefix.c_str()) == 0;
}

// The path of a site file below the patch host's folder, from a URL's path.
std::string PatchFile(const std::string& url) {
  std::string path = url.substr(url.find('/', url.find("://") + 3) + 1);
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return SitePath("patch\\" + path);
}

// Feeds the script to the parser line by line, as the update wizard does; false at a
// rejected line.
bool ParseScript(const std::string& text, CSentenceParse* parser) {
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    // end - start + 1 keeps the line feed in the line. A last line without one is passed as it
    // stands.
    const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
    // Stops at the first refused line, so parser.line_number and parser.error_text still describe
    // that line.
    if (!parser->ParseLine(line.c_str(), 0, nullptr)) return false;
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return true;
}

Digest ClassifyDigest(const std::string& digest, const std::string& archive_digest) {
  // An empty digest is kAbsent before any comparison, so an empty string never counts as a match.
  if (digest.empty()) return Digest::kAbsent;
  return lstrcmpiA(digest.c_str(), archive_digest.c_str()) == 0 ? Digest::kRight : Digest::kWrong;
}

// The digest that the hash list next to the script holds for the archive.
Digest ListDigest(const SiteCaseInfo& info, const std::string& archive_digest, int check_type) {
  // The list's file comes from the case's hash_list_url. A missing file gives kNoList before
  // anything is read from it.
  const std::string list = PatchFile(info.hash_list_url);
  if (!PathExists(list)) return Digest::kNoList;
  // A missing CheckType reads as -1, which no row expects, so a list without the key fails this
  // check.
  EXPECT_EQ(GetPrivateProfileIntA("ZarvoHashConfig", "CheckType", -1, list.c_str()), check_type);
  char value[512] = {};
  // Reads at most 511 characters. A missing key leaves the buffer empty and gives kAbsent.
  GetPrivateProfileStringA("ZarvoHashInfo", "ZVWizard24.exe.zip", "", value, sizeof(value), list.c_str());
  if (value[0] == '\0') return Digest::kAbsent;
  std::string digest;
  // The list stores the digest enciphered; DecryptHash turns it back into text before it is
  // compared.
  EXPECT_TRUE(DecryptHash(value, &digest)) << value;
  return ClassifyDigest(digest, archive_digest);
}

// Takes ZVWizard24.exe out of the archive as the update wizard does, in 4096-byte pieces.
Archive ReadArchive(const std::string& path, std::string* item, ZVZipEntry* entry) {
  ZVZipArchivePtr archive(OpenArchive(path.c_str(), nullptr));
  // An archive that cannot be opened counts as not a zip.
  if (!archive) return Archive::kNotZip;
  int32_t index = -1;
  if (FindItem(archive.get(), "ZVWizard24.exe", true, &index, entry) != ZVZIP_OK) return Archive::kNoItem;
  char buffer[4096];
  for (;;) {
    uint32_t delivered = 0;
    const ZVZipResult result = ExtractItem(archive.get(), index, buffer, sizeof(buffer), &delivered);
    // ZVZIP_MORE_DATA means another piece follows, and that piece is appended. ZVZIP_OK ends the
    // item as a whole wizard, and any other result counts as a failed inflate.
    if (result != ZVZIP_MORE_DATA) return result == ZVZIP_OK ? Archive::kWizard : Archive::kInflateFails;
    item->append(buffer, delivered);
  }
}

// Subtracts the FILETIME epoch offset and divides the 100-nanosecond ticks into whole seconds, so
// the zip entry's times can be compared with the site's constants.
int64_t UnixSeconds(uint64_t file_time) { return static_cast<int64_t>((file_time - 116444736000000000ULL) / 10000000); }

class SiteCheckTest : public ::testing::TestWithParam<SiteExpectation> {
 protected:
  // Every case fails at once when the servers are not running, because the site's folder is taken
  // from them.
  void SetUp() override { ASSERT_TRUE(Servers().running()) << "the site's folder comes from ZV_E2E_SERVERS"; }
};

TEST_P(SiteCheckTest, TheCaseHoldsWhatItsNameSays) {
  const SiteExpectation& expected = GetParam();
  const SiteCaseInfo& info = GetSiteCase(expected.id);

  // The script is read from the site folder on disk, not fetched over HTTP.
  const std::string script = ReadFileBytes(PatchFile(info.script_url));
  ASSERT_FALSE(script.empty()) << info.script_url;
  CSentenceParse parser;
  const bool accepted = ParseScript(script, &parser);
  // A refused line wins over everything else. Otherwise header_seen separates an accepted script
  // from one without a header.
  const Parse parse = !accepted ? Parse::kRejected : parser.header_seen ? Parse::kAccepted : Parse::kNoHeader;
  EXPECT_EQ(parse, expected.parse) << parser.error_text;
  if (parse == Parse::kRejected) {
    // A refused script must stop at the exact line the case names.
    EXPECT_EQ(parser.line_number, info.rejected_line);
  }
  EXPECT_EQ(parser.program_name == kSiteScriptProgramName, expected.program_name_matches) << parser.program_name;
  EXPECT_EQ(!parser.full_install_file_url.empty(), expected.install_url);
  // Scripts without a header, and refused scripts, end the checks here, before the wizard URL and
  // the digests.
  if (parse != Parse::kAccepted) return;  // the rest of the script is never read

  EXPECT_EQ(parser.wizard_version, kSiteWizardVersion);
  EXPECT_EQ(parser.wizard_file_url, info.wizard_url);
  // The common CDN prefix is tried before the test server's. A URL that matches neither is
  // outside.
  const Base base = StartsWithNoCase(parser.wizard_file_url, kPortalCdnCommonBaseUrl)    ? Base::kDelivery
                    : StartsWithNoCase(parser.wizard_file_url, kPortalTestServerBaseUrl) ? Base::kTestServer
                                                                                        : Base::kOutside;
  EXPECT_EQ(base, expected.base);

  // Only kArchive404 has no file. Its row must also say kNone, and there is nothing left to hash
  // or extract.
  if (expected.archive_file == nullptr) {
    EXPECT_EQ(expected.archive, Archive::kNone);
    return;
  }
  const std::string archive_path = SitePath(expected.archive_file);
  // The digest is taken from the bytes on disk, which the script's hash and the list's hash are
  // both measured against.
  const std::string archive_digest = Sha1Hex(ReadFileBytes(archive_path));
  EXPECT_EQ(ClassifyDigest(parser.wizard_file_hash, archive_digest), expected.script_digest);
  EXPECT_EQ(ListDigest(info, archive_digest, expected.list_check_type), expected.list_digest);

  std::string item;
  ZVZipEntry entry = {};
  EXPECT_EQ(ReadArchive(archive_path, &item, &entry), expected.archive);
  if (expected.archive == Archive::kWizard) {
    // The large archive has to hold the padded item from the files folder. Every other wizard
    // archive has to hold the current fake wizard byte for byte.
    const std::string wizard = expected.id == SiteCase::kLargeArchive
                                   ? ReadFileBytes(SitePath(std::string("files\\") + kSiteLargeItem))
                                   : ReadFileBytes(FakeWizardFile(FakeWizardVariant::kCurrent));
    EXPECT_EQ(item, wizard);
    // The entry's three times, in seconds, must equal the site's constants.
    EXPECT_EQ(UnixSeconds(entry.modification_time), kSiteWizardWriteTime);
    EXPECT_EQ(UnixSeconds(entry.access_time), kSiteWizardAccessTime);
    EXPECT_EQ(UnixSeconds(entry.creation_time), kSiteWizardCreationTime);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SiteCheckTest, ::testing::ValuesIn(kExpectations),
                         [](const ::testing::TestParamInfo<SiteExpectation>& info) {
                           return std::string(GetSiteCase(info.param.id).name);
                         });

TEST(SiteCheckTest, EveryCaseHasItsExpectation) {
  // Adding a site case needs a row in kExpectations at the same index. The sizes are asserted
  // first, so a missing row stops the test before the indexes are compared.
  ASSERT_EQ(sizeof(kExpectations) / sizeof(kExpectations[0]), sizeof(kSiteCases) / sizeof(kSiteCases[0]));
  for (size_t i = 0; i < sizeof(kExpectations) / sizeof(kExpectations[0]); ++i) {
    EXPECT_EQ(kExpectations[i].id, kSiteCases[i].id) << kSiteCases[i].name;
  }
}

// "FileVersion" of a program's version resource (first translation), or empty.
std::string FileVersionOf(const std::string& path) {
  DWORD ignored = 0;
  // A size of 0 means the file has no version resource or could not be read, and gives empty.
  const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
  if (size == 0) return std::string();
  std::vector<char> data(size);
  if (!GetFileVersionInfoA(path.c_str(), 0, size, data.data())) return std::string();
  struct Translation {
    WORD language;
    WORD code_page;
  }* translation = nullptr;
  UINT length = 0;
  // A translation block shorter than one language and code page pair is treated as missing.
  if (!VerQueryValueA(data.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length) ||
      length < sizeof(Translation)) {
    return std::string();
  }
  char name[64];
  // Language 0x0409 with code page 0x04b0 gives "\StringFileInfo\040904b0\FileVersion".
  wsprintfA(name, "\\StringFileInfo\\%04x%04x\\FileVersion", translation->language, translation->code_page);
  char* text = nullptr;
  if (!VerQueryValueA(data.data(), name, reinterpret_cast<void**>(&text), &length) || text == nullptr) return "";
  return text;
}

// The unstartable wizard carries the same version as the current one. The launcher carries no
// FileVersion, so it must read as empty.
TEST(BenchFilesTest, FakeWizardsAndTheBrowserCarryTheirVersions) {
  const struct {
    std::string path;
    const char* version;
  } cases[] = {
      {FakeWizardFile(FakeWizardVariant::kCurrent), "1, 0, 2, 3"},
      {FakeWizardFile(FakeWizardVariant::kOlder), "1, 0, 2, 2"},
      {FakeWizardFile(FakeWizardVariant::kNewer), "1, 0, 3, 0"},
      {FakeWizardFile(FakeWizardVariant::kUnstartable), "1, 0, 2, 3"},
      {Narrow(OwnDirectory()) + "browser.exe", "10.0.1"},
      {Narrow(OwnDirectory()) + "zv_paramlauncher.exe", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FileVersionOf(c.path), c.version) << c.path;
}

// The helpers for the run wizard folder, on the prefix's real folder: serialised with the
// other tests that use it by the CTest lock zv_run_wizard_folder.
TEST(BenchFilesTest, PlacesAVariantAsTheRunWizardAndCleansUp) {
  // The real folder must end in "\zarvo". It is removed first, so placing starts from a folder
  // that does not exist.
  const std::string folder = RunWizardFolder();
  ASSERT_GT(folder.size(), 6u);
  EXPECT_EQ(folder.substr(folder.size() - 6), "\\zarvo");
  RemoveRunWizardFolder();
  ASSERT_FALSE(PathExists(folder));

  // Placing the older variant copies its exact bytes to RunWizardPath.
  ASSERT_TRUE(PlaceRunWizard(FakeWizardVariant::kOlder));
  EXPECT_TRUE(SameFileBytes(RunWizardPath(), FakeWizardFile(FakeWizardVariant::kOlder)));
  ASSERT_TRUE(SetReadOnly(RunWizardPath(), true));
  EXPECT_NE(AttributesOf(RunWizardPath()) & FILE_ATTRIBUTE_READONLY, 0u);
  // A read-only run wizard is replaced all the same.
  ASSERT_TRUE(PlaceRunWizard(FakeWizardVariant::kNewer));
  EXPECT_TRUE(SameFileBytes(RunWizardPath(), FakeWizardFile(FakeWizardVariant::kNewer)));
  // After replacing the wizard, the folder must hold nothing but ZVWizard24.exe.
  EXPECT_EQ(RunWizardFolderNames(), std::vector<std::string>{"ZVWizard24.exe"});

  // The wizard is made read-only again, so removal is checked against a read-only file too.
  ASSERT_TRUE(SetReadOnly(RunWizardPath(), true));
  RemoveRunWizardFolder();
  EXPECT_FALSE(PathExists(folder));
}

}  // namespace
}  // namespace zve2e
