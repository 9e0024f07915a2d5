// Signed releases end to end: a test build of the update wizard with the site's "release" and
// "rotated" keys built in updates from a rightly signed release and keeps its serial; a changed
// script or hash-list byte, a missing or malformed signature, another key's signature and an
// older release each end in their code and message, with the installed run wizard untouched
// and no archive requested. The shipped build, without keys, never asks for a signature.
#include "update_wizard_e2e.h"

namespace zve2e {
namespace {

// The user's kept serial (updater/win32/signed_release.h): one REG_QWORD per portal, named by
// the first patch server's host.
const char kSerialKey[] = "Software\\zarvo\\ZVUpdate26\\ReleaseSerial";
const std::string kNotVerifiedText =
    u8"업데이트 파일의 서명을 확인할 수 없어 업데이트를 중단했습니다.\n"
    u8"설치된 프로그램은 바뀌지 않았습니다. 네트워크 상태를 확인한 뒤 다시 실행해 주세요.";
const std::string kOlderText =
    u8"이미 설치된 것보다 오래된 업데이트여서 설치하지 않았습니다.\n"
    u8"설치된 프로그램은 바뀌지 않았습니다. 잠시 후 다시 실행해 주세요.";

std::string HostOf(const std::string& url) {
  const size_t start = url.find("://") + 3;
  return url.substr(start, url.find_first_of(":/", start) - start);
}

std::string PathOf(const std::string& url) { return url.substr(url.find('/', url.find("://") + 3)); }

std::string SerialValueName() { return HostOf(GetSiteCase(SiteCase::kSigned).script_url); }

// The kept serial; 0 when there is none, -1 when it is not a REG_QWORD.
int64_t KeptSerial() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kSerialKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return 0;
  DWORD type = 0;
  uint64_t value = 0;
  DWORD size = sizeof(value);
  const LONG read =
      RegQueryValueExA(key, SerialValueName().c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  if (read == ERROR_FILE_NOT_FOUND) return 0;
  if (read != ERROR_SUCCESS || type != REG_QWORD || size != sizeof(value)) return -1;
  return static_cast<int64_t>(value);
}

// Keeps serial as the program would; 0 removes the value.
bool KeepSerial(uint64_t serial) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kSerialKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  const std::string name = SerialValueName();
  const LONG written = serial == 0 ? RegDeleteValueA(key, name.c_str())
                                   : RegSetValueExA(key, name.c_str(), 0, REG_QWORD,
                                                    reinterpret_cast<const BYTE*>(&serial), sizeof(serial));
  RegCloseKey(key);
  return written == ERROR_SUCCESS || (serial == 0 && written == ERROR_FILE_NOT_FOUND);
}

size_t CountRequests(const RequestList& requests, const std::string& url) {
  size_t count = 0;
  for (const LoggedRequest& request : RequestsTo(requests, HostOf(url))) {
    if (request.Path() == PathOf(url)) ++count;
  }
  return count;
}

class SignedReleaseTest : public CUpdateWizardTest {
 protected:
  void SetUp() override {
    CUpdateWizardTest::SetUp();
    set_program(Narrow(OwnDirectory()) + "zv_update_wizard_keyed.exe");
    ASSERT_TRUE(KeepSerial(0));
  }
  void TearDown() override {
    CUpdateWizardTest::TearDown();
    KeepSerial(0);
  }
};

struct GoodCase {
  const char* label;
  SiteCase site;
  int installed;      // a FakeWizardVariant, or -1 for no run wizard folder at all
  uint64_t kept;      // the serial kept before the start
  uint64_t expected;  // and after it
};

void PrintTo(const GoodCase& c, std::ostream* os) { *os << c.label; }

class SignedReleaseUpdateTest : public SignedReleaseTest, public ::testing::WithParamInterface<GoodCase> {};

TEST_P(SignedReleaseUpdateTest, UpdatesStartsAndKeepsTheSerial) {
  const GoodCase& c = GetParam();
  if (c.installed >= 0) {
    ASSERT_TRUE(PlaceRunWizard(static_cast<FakeWizardVariant>(c.installed)));
  }
  ASSERT_TRUE(KeepSerial(c.kept));
  const SiteCaseInfo& site = GetSiteCase(c.site);
  const ParamList params = SiteParams(c.site);
  const CLogMark mark = CLogMark::AccessLog();

  Start(params);
  EXPECT_EQ(WaitForEnd(), 0) << run().Output();
  const std::vector<FakeWizardRun> runs = WaitForWizardRuns(1);
  ASSERT_EQ(runs.size(), 1u) << "the run wizard starts once";
  EXPECT_EQ(runs[0].variant, "current");
  EXPECT_TRUE(ReceivedParams(runs[0], params));
  EXPECT_TRUE(RunWizardIs(FakeWizardVariant::kCurrent));
  EXPECT_TRUE(OnlyTheRunWizardIsLeft());
  EXPECT_EQ(KeptSerial(), static_cast<int64_t>(c.expected));

  const RequestList requests =
      mark.WaitFor([&](const RequestList& r) { return HasRequest(r, site.wizard_host, site.wizard_path); });
  EXPECT_EQ(CountRequests(requests, site.signature_url), 1u);
  // The archive is checked against the list the signature covers, never a second download.
  EXPECT_EQ(CountRequests(requests, site.hash_list_url), 1u);
  EXPECT_TRUE(HasRequest(requests, site.wizard_host, site.wizard_path));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SignedReleaseUpdateTest,
    ::testing::Values(
        GoodCase{"first_release", SiteCase::kSigned, static_cast<int>(FakeWizardVariant::kOlder), 0, 5},
        GoodCase{"nothing_installed", SiteCase::kSigned, -1, 0, 5},
        // The same release fetched again keeps its serial.
        GoodCase{"same_release_again", SiteCase::kSigned, static_cast<int>(FakeWizardVariant::kNewer), 5, 5},
        // Signed with the second built-in key: a portal rotating its keys.
        GoodCase{"rotated_key", SiteCase::kSignedRotated, static_cast<int>(FakeWizardVariant::kOlder), 5, 6}),
    [](const ::testing::TestParamInfo<GoodCase>& info) { return std::string(info.param.label); });

struct RefusedCase {
  const char* label;
  SiteCase site;
  uint64_t kept;  // the serial kept before (and after) the start
  const std::string* text;
  const char* code;
  bool signature_served;  // the signature file's request is logged as answered with it
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.label; }

class SignedReleaseRefusalTest : public SignedReleaseTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(SignedReleaseRefusalTest, EndsInItsMessageAndFetchesNoArchive) {
  const RefusedCase& c = GetParam();
  ASSERT_TRUE(PlaceRunWizard(FakeWizardVariant::kOlder));
  ASSERT_TRUE(KeepSerial(c.kept));
  const SiteCaseInfo& site = GetSiteCase(c.site);
  const CLogMark mark = CLogMark::AccessLog();

  Start(SiteParams(c.site));
  EXPECT_EQ(AnswerMessage(kWizardTitle), WithCodeLine(*c.text, c.code));
  EXPECT_EQ(WaitForEnd(), 0);
  EXPECT_TRUE(WizardRuns().empty()) << "nothing is started";
  EXPECT_TRUE(RunWizardIs(FakeWizardVariant::kOlder));
  EXPECT_TRUE(OnlyTheRunWizardIsLeft());
  EXPECT_EQ(KeptSerial(), static_cast<int64_t>(c.kept));

  // The signature was asked for (and its list, when there was one to check): by then the
  // program had decided, so an archive request would be logged already.
  const RequestList requests =
      mark.WaitFor([&](const RequestList& r) { return CountRequests(r, site.signature_url) > 0; });
  EXPECT_EQ(CountRequests(requests, site.signature_url), 1u);
  EXPECT_EQ(CountRequests(requests, site.hash_list_url), c.signature_served ? 1u : 0u);
  EXPECT_FALSE(HasRequest(requests, site.wizard_host, site.wizard_path)) << "no archive request";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SignedReleaseRefusalTest,
    ::testing::Values(
        RefusedCase{"script_byte_changed", SiteCase::kSignedScriptChanged, 0, &kNotVerifiedText,
                    "UPDATEWIZARD_INVALID_SIGNATURE", true},
        RefusedCase{"hash_list_byte_changed", SiteCase::kSignedListChanged, 0, &kNotVerifiedText,
                    "UPDATEWIZARD_INVALID_SIGNATURE", true},
        RefusedCase{"signature_missing", SiteCase::kSignedMissing, 0, &kNotVerifiedText,
                    "UPDATEWIZARD_CANT_READ_SIGNATURE", false},
        RefusedCase{"signature_malformed", SiteCase::kSignedMalformed, 0, &kNotVerifiedText,
                    "UPDATEWIZARD_INVALID_SIGNATURE", true},
        RefusedCase{"another_key", SiteCase::kSignedStranger, 0, &kNotVerifiedText, "UPDATEWIZARD_INVALID_SIGNATURE",
                    true},
        // Release 3, rightly signed, replayed after release 5 was accepted.
        RefusedCase{"older_release_replayed", SiteCase::kSignedOlder, 5, &kOlderText, "UPDATEWIZARD_OLDER_RELEASE",
                    true}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.label); });

TEST_F(SignedReleaseTest, CurrentRunWizardStartsWithoutAskingForTheSignature) {
  ASSERT_TRUE(PlaceRunWizard(FakeWizardVariant::kCurrent));
  const SiteCaseInfo& site = GetSiteCase(SiteCase::kSignedMissing);
  const CLogMark mark = CLogMark::AccessLog();
  Start(SiteParams(SiteCase::kSignedMissing));
  EXPECT_EQ(WaitForEnd(), 0) << run().Output();
  ASSERT_EQ(WaitForWizardRuns(1).size(), 1u);
  const RequestList requests =
      mark.WaitFor([&](const RequestList& r) { return CountRequests(r, site.script_url) > 0; });
  EXPECT_EQ(CountRequests(requests, site.signature_url), 0u);
  EXPECT_EQ(KeptSerial(), 0);
}

// The archive is checked against the list that the signature covers. The list passes through
// the user's temporary folder; when that cannot be used, the signed script's own digest
// decides, and without one the update stops before the archive is fetched instead of going on
// unchecked.
class SignedListUnloadableTest : public SignedReleaseTest {
 protected:
  void SetUp() override {
    SignedReleaseTest::SetUp();
    const std::string no_folder = RunWizardFolder() + "\\no temporary folder";
    set_environment("TMP", no_folder);
    set_environment("TEMP", no_folder);
    ASSERT_TRUE(PlaceRunWizard(FakeWizardVariant::kOlder));
  }
};

TEST_F(SignedListUnloadableTest, WithoutAScriptDigestTheUpdateStops) {
  // The list alone gives the archive's digest, and a wrong one.
  const SiteCaseInfo& site = GetSiteCase(SiteCase::kSignedListDecides);
  const CLogMark mark = CLogMark::AccessLog();
  Start(SiteParams(SiteCase::kSignedListDecides));
  EXPECT_EQ(AnswerMessage(kWizardTitle), WithCodeLine(kNotVerifiedText, "UPDATEWIZARD_CANT_READ_SIGNATURE"));
  EXPECT_EQ(WaitForEnd(), 0);
  EXPECT_TRUE(WizardRuns().empty()) << "nothing is started";
  EXPECT_TRUE(RunWizardIs(FakeWizardVariant::kOlder));
  EXPECT_TRUE(OnlyTheRunWizardIsLeft());
  const RequestList requests =
      mark.WaitFor([&](const RequestList& r) { return CountRequests(r, site.hash_list_url) > 0; });
  EXPECT_FALSE(HasRequest(requests, site.wizard_host, site.wizard_path)) << "no archive request";
}

TEST_F(SignedListUnloadableTest, TheScriptDigestDecides) {
  Start(SiteParams(SiteCase::kSigned));
  EXPECT_EQ(WaitForEnd(), 0) << run().Output();
  ASSERT_EQ(WaitForWizardRuns(1).size(), 1u);
  EXPECT_TRUE(RunWizardIs(FakeWizardVariant::kCurrent));
  EXPECT_TRUE(OnlyTheRunWizardIsLeft());
}

// The shipped build has no keys: signed or not, a release is handled as it always was, and the
// signature file is never asked for.
class UnkeyedBuildTest : public CUpdateWizardTest, public ::testing::WithParamInterface<SiteCase> {};

TEST_P(UnkeyedBuildTest, NeverAsksForTheSignature) {
  ASSERT_TRUE(KeepSerial(0));
  ASSERT_TRUE(PlaceRunWizard(FakeWizardVariant::kOlder));
  const SiteCaseInfo& site = GetSiteCase(GetParam());
  const CLogMark mark = CLogMark::AccessLog();
  Start(SiteParams(GetParam()));
  EXPECT_EQ(WaitForEnd(), 0) << run().Output();
  ASSERT_EQ(WaitForWizardRuns(1).size(), 1u);
  EXPECT_TRUE(RunWizardIs(FakeWizardVariant::kCurrent));
  const RequestList requests =
      mark.WaitFor([&](const RequestList& r) { return HasRequest(r, site.wizard_host, site.wizard_path); });
  EXPECT_TRUE(HasRequest(requests, site.wizard_host, site.wizard_path));
  EXPECT_EQ(CountRequests(requests, site.signature_url), 0u);
  EXPECT_EQ(KeptSerial(), 0) << "nothing is kept";
}

INSTANTIATE_TEST_SUITE_P(Cases, UnkeyedBuildTest,
                         ::testing::Values(SiteCase::kSigned, SiteCase::kSignedMissing,
                                           SiteCase::kSignedScriptChanged),
                         [](const ::testing::TestParamInfo<SiteCase>& info) {
                           return std::string(GetSiteCase(info.param).name);
                         });

}  // namespace
}  // namespace zve2e
