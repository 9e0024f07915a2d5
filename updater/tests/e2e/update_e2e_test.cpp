// The update wizard brings the run wizard up to date and hands over to it: with a current run
// wizard nothing is fetched; a missing, older or newer one is fetched, verified, taken out of
// its archive and started; a digest mismatch is reported and changes nothing.
#include <cstdio>
#include <cstdlib>

#include "update_wizard_e2e.h"

namespace zve2e {
namespace {

std::string HostOf(const std::string& url) {
  const size_t start = url.find("://") + 3;
  return url.substr(start, url.find_first_of(":/", start) - start);
}

std::string PathOf(const std::string& url) {
  const size_t start = url.find('/', url.find("://") + 3);
  return url.substr(start);
}

const std::string& ParamValue(const ParamList& params, const std::string& name) {
  for (const auto& param : params) {
    if (param.first == name) return param.second;
  }
  static const std::string empty;
  return empty;
}

using UpdateWizardTest = CUpdateWizardTest;

TEST_F(UpdateWizardTest, CurrentRunWizardStartsWithEveryParameterAndNothingIsFetched) {
  ASSERT_TRUE(PlaceRunWizard(FakeWizardVariant::kCurrent));
  ASSERT_TRUE(SetReadOnly(RunWizardPath(), true));
  const SiteCaseInfo& site = GetSiteCase(SiteCase::kCurrent);
  const ParamList params = SiteParams(SiteCase::kCurrent);
  const CLogMark mark = CLogMark::AccessLog();

  Start(params);
  EXPECT_EQ(WaitForEnd(), 0) << run().Output();

  const std::vector<FakeWizardRun> runs = WaitForWizardRuns(1);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].variant, "current");
  EXPECT_EQ(runs[0].load_result, 0);
  EXPECT_TRUE(ReceivedParams(runs[0], params));
  ASSERT_NE(runs[0].Param("BrowserName"), nullptr);
  // The launcher has no version resource: its name and an empty version.
  EXPECT_EQ(*runs[0].Param("BrowserName"), "zv_paramlauncher ");

  DWORD attributes = GetFileAttributesW(Widen(RunWizardPath()).c_str());
  EXPECT_EQ(attributes & FILE_ATTRIBUTE_READONLY, 0u) << "the read-only flag is cleared";
  EXPECT_TRUE(RunWizardIs(FakeWizardVariant::kCurrent));
  EXPECT_TRUE(OnlyTheRunWizardIsLeft());

  const RequestList requests = mark.WaitFor([&](const RequestList& r) {
    return HasRequest(r, HostOf(site.script_url), PathOf(site.script_url));
  });
  ASSERT_TRUE(HasRequest(requests, HostOf(site.script_url), PathOf(site.script_url)));
  EXPECT_FALSE(HasRequest(requests, site.wizard_host, site.wizard_path)) << "no archive request";
  for (const LoggedRequest& request : RequestsTo(requests, HostOf(site.script_url))) {
    if (request.Path() != PathOf(site.script_url)) continue;
    // Each cookie carries the value of its parameter.
    const struct {
      const char* cookie;
      const char* param;
    } cookies[] = {{"SSOValidate", "AuthCookie"}, {"zarvo", "DataCookie"}, {"CPUInfo", "CpCookie"}};
    for (const auto& c : cookies) {
      const std::string expected = std::string(c.cookie) + "=" + ParamValue(params, c.param);
      EXPECT_NE(request.cookie.find(expected), std::string::npos) << request.cookie;
    }
  }
}

struct UpdateCase {
  const char* label;
  SiteCase site;
  int installed;  // a FakeWizardVariant, or -1 for no run wizard folder at all
};

void PrintTo(const UpdateCase& c, std::ostream* os) { *os << c.label; }

class RunWizardUpdateTest : public CUpdateWizardTest, public ::testing::WithParamInterface<UpdateCase> {};

TEST_P(RunWizardUpdateTest, FetchesVerifiesReplacesAndStarts) {
  const UpdateCase& c = GetParam();
  if (c.installed >= 0) {
    ASSERT_TRUE(PlaceRunWizard(static_cast<FakeWizardVariant>(c.installed)));
  }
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
  FileTimes times;
  ASSERT_TRUE(GetFileTimes(RunWizardPath(), &times));
  // The archive entry's write time. Its access time is gone once the run wizard has run, and
  // Wine keeps files on a Unix file system, which has no creation time to set (it reports the
  // write time there), so the creation time is checked only where the system keeps one.
  EXPECT_EQ(times.write, kSiteWizardWriteTime);
  if (!CHostShell::Available()) {
    EXPECT_EQ(times.creation, kSiteWizardCreationTime);
  }
  EXPECT_EQ(GetFileAttributesW(Widen(RunWizardPath()).c_str()) & FILE_ATTRIBUTE_READONLY, 0u);

  const RequestList requests =
      mark.WaitFor([&](const RequestList& r) { return HasRequest(r, site.wizard_host, site.wizard_path); });
  EXPECT_TRUE(HasRequest(requests, site.wizard_host, site.wizard_path));
  EXPECT_TRUE(HasRequest(requests, HostOf(site.hash_list_url), PathOf(site.hash_list_url)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunWizardUpdateTest,
    ::testing::Values(
        UpdateCase{"no_folder", SiteCase::kCurrent, -1},
        UpdateCase{"older", SiteCase::kCurrent, static_cast<int>(FakeWizardVariant::kOlder)},
        UpdateCase{"newer", SiteCase::kCurrent, static_cast<int>(FakeWizardVariant::kNewer)},
        // The list has no entry for the archive: the script's digest decides.
        UpdateCase{"script_digest", SiteCase::kListWithoutEntry, static_cast<int>(FakeWizardVariant::kOlder)},
        // The list's right entry wins over the script's wrong digest.
        UpdateCase{"list_over_script", SiteCase::kListOverScriptHash, static_cast<int>(FakeWizardVariant::kOlder)},
        UpdateCase{"test_server", SiteCase::kTestServerArchive, static_cast<int>(FakeWizardVariant::kOlder)}),
    [](const ::testing::TestParamInfo<UpdateCase>& info) { return std::string(info.param.label); });

TEST_F(UpdateWizardTest, ArchiveAndItemOfSeveralPiecesArriveWhole) {
  // The download, its digest and the extraction each go over more than one piece, and the
  // last piece of each is a short one.
  ASSERT_TRUE(PlaceRunWizard(FakeWizardVariant::kOlder));
  const ParamList params = SiteParams(SiteCase::kLargeArchive);
  Start(params);
  EXPECT_EQ(WaitForEnd(), 0) << run().Output();

  const std::vector<FakeWizardRun> runs = WaitForWizardRuns(1);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].variant, "current");
  EXPECT_TRUE(ReceivedParams(runs[0], params));
  EXPECT_TRUE(SameFileBytes(RunWizardPath(), SitePath(std::string("files\\") + kSiteLargeItem)));
  EXPECT_TRUE(OnlyTheRunWizardIsLeft());
}

class DigestMismatchTest : public CUpdateWizardTest, public ::testing::WithParamInterface<SiteCase> {};

TEST_P(DigestMismatchTest, IsReportedAndChangesNothing) {
  ASSERT_TRUE(PlaceRunWizard(FakeWizardVariant::kOlder));
  const CLogMark reports = CLogMark::FaultLog();
  Start(SiteParams(GetParam()));
  EXPECT_EQ(AnswerMessage(kWizardTitle), WithCodeLine(kCannotRunGameText, "UPDATEWIZARD_WIZARD_FILEHASH_MISMATCH"));
  EXPECT_EQ(WaitForEnd(), 0);
  EXPECT_TRUE(WizardRuns().empty());
  EXPECT_TRUE(RunWizardIs(FakeWizardVariant::kOlder));
  EXPECT_TRUE(OnlyTheRunWizardIsLeft());

  // One entry for the archive, then the closing entry with the system description.
  const RequestList received = RequestsTo(reports.Since(), kSiteStatisticsHost);
  ASSERT_EQ(received.size(), 2u);
  const auto field = [](const LoggedRequest& request, const std::string& name) {
    for (const auto& pair : SplitQuery(request.Query())) {
      if (pair.first == name) return pair.second;
    }
    return std::string("(absent)");
  };
  EXPECT_EQ(received[0].Path(), PathOf(kSiteStatisticsUrl));
  EXPECT_EQ(field(received[0], "GameCode"), kSiteProgramName);
  EXPECT_EQ(field(received[0], "contentType"), "hashcheck");
  EXPECT_EQ(field(received[0], "iReturnGridError"), "0");
  EXPECT_EQ(field(received[0], "iReturnLauncherError"), "5011");
  EXPECT_EQ(field(received[0], "strErrorFileName"), "ZVWizard24.exe.zip");
  EXPECT_EQ(field(received[1], "iReturnGridError"), "9999");
  EXPECT_EQ(field(received[1], "iReturnLauncherError"), "5011");
  const std::string description = field(received[1], "strErrorFileName");
  EXPECT_LE(description.size(), 254u);
  EXPECT_NE(description.find(" , Browser:zv_paramlauncher  , Avatar Ver:0"), std::string::npos) << description;
}

INSTANTIATE_TEST_SUITE_P(Cases, DigestMismatchTest,
                         // Without a hash list the script's digest still decides: a list that
                         // cannot be fetched never turns the check off.
                         ::testing::Values(SiteCase::kHashMismatch, SiteCase::kScriptHashMismatch,
                                           SiteCase::kHashListMissing),
                         [](const ::testing::TestParamInfo<SiteCase>& info) {
                           return std::string(GetSiteCase(info.param).name);
                         });

TEST_F(UpdateWizardTest, RunWizardThatCannotStartIsReportedAndRemoved) {
  // Current by its version, so nothing is fetched; but it is no program.
  ASSERT_TRUE(PlaceRunWizard(FakeWizardVariant::kUnstartable));
  Start(SiteParams(SiteCase::kCurrent));
  const std::string text = AnswerMessage(kWizardTitle);
  const std::string expected_start = u8"인스톨 마법사(ZVWizard24.exe)를 실행할 수 없습니다. 다시 실행해 주세요. (ErrorCode : ";
  EXPECT_EQ(text.substr(0, expected_start.size()), expected_start) << text;
  EXPECT_EQ(WaitForEnd(), 0);
  EXPECT_EQ(GetFileAttributesW(Widen(RunWizardPath()).c_str()), INVALID_FILE_ATTRIBUTES)
      << "the next start fetches the run wizard afresh";
}

}  // namespace
}  // namespace zve2e
