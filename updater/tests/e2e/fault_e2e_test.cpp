// Every way the update can fail ends in one message that names its code, with the installed
// run wizard as it was and nothing left behind: broken archives and transfers, scripts the
// wizard refuses, addresses outside the portal, an unreachable patch server.
#include "update_wizard_e2e.h"

namespace zve2e {
namespace {

struct FaultCase {
  const char* label;
  SiteCase site;
  bool unreachable;             // the patch servers cannot be reached at all
  const char* worker_caption;   // the script fetch's own message first, or null
  const char* worker_text;
  const char* code;             // the code the last message names
  bool installed;               // an older run wizard is installed (else none)
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.label; }

class UpdateFaultTest : public CUpdateWizardTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(UpdateFaultTest, EndsInOneMessageAndChangesNothing) {
  const FaultCase& c = GetParam();
  if (c.installed) {
    ASSERT_TRUE(PlaceRunWizard(FakeWizardVariant::kOlder));
  }
  const SiteCaseInfo& site = GetSiteCase(c.site);
  const CLogMark mark = CLogMark::AccessLog();
  Start(SiteParams(c.site), LaunchCarrier::kEnvironment, c.unreachable ? UnreachableProxyUrl() : std::string());

  if (c.worker_caption != nullptr) {
    EXPECT_EQ(AnswerMessage(c.worker_caption), c.worker_text);
  }
  EXPECT_EQ(AnswerMessage(kWizardTitle), WithCodeLine(kCannotRunGameText, c.code));
  EXPECT_EQ(WaitForEnd(), 0);
  EXPECT_TRUE(WizardRuns().empty()) << "nothing is started";
  if (c.installed) {
    EXPECT_TRUE(RunWizardIs(FakeWizardVariant::kOlder));
    EXPECT_TRUE(OnlyTheRunWizardIsLeft());
  } else {
    EXPECT_TRUE(RunWizardFolderNames().empty());
  }
  if (c.site == SiteCase::kWizardUrlOutside) {
    EXPECT_FALSE(HasRequest(mark.Since(), site.wizard_host, site.wizard_path))
        << "nothing is fetched from outside the accepted bases";
  }
}

const std::string kNoHeaderText = u8"업데이트 정보파일을 찾을 수 없거나 파일이 올바르지않습니다.";
const std::string kNameMismatchText = u8"프로그램 이름이 일치하지 않습니다.";
const std::string kNoInstallUrlText = u8"업데이트 정보가 부족합니다.(인스톨파일URL)";
const std::string kRejectedLineText = u8"Line 6 : 알 수 없는 구문오류";
const std::string kUnreachableText = std::string(kNetworkFailureText) + " (0x03)";

INSTANTIATE_TEST_SUITE_P(
    Archives, UpdateFaultTest,
    ::testing::Values(
        FaultCase{"archive_404", SiteCase::kArchive404, false, nullptr, nullptr, "UPDATEWIZARD_CANT_OPEN_URL", true},
        FaultCase{"archive_cut", SiteCase::kArchiveCut, false, nullptr, nullptr, "UPDATEWIZARD_CANT_READ_URL", true},
        FaultCase{"not_zip", SiteCase::kNotZip, false, nullptr, nullptr, "UPDATEWIZARD_CANT_OPEN_ZIP", true},
        FaultCase{"no_item", SiteCase::kNoItem, false, nullptr, nullptr, "UPDATEWIZARD_CANT_FIND_ZIP_WIZARDFILE",
                  true},
        // A damaged item never replaces the run wizard; extraction names its failure.
        FaultCase{"inflate_crc", SiteCase::kInflateCrc, false, nullptr, nullptr, "WIZARDTHREAD_EXTRACT", true},
        FaultCase{"inflate_stream", SiteCase::kInflateStream, false, nullptr, nullptr, "WIZARDTHREAD_EXTRACT", true},
        FaultCase{"outside_bases", SiteCase::kWizardUrlOutside, false, nullptr, nullptr, "INVALID_URL", true},
        // Without an installed run wizard no version is compared; the address is still checked.
        FaultCase{"outside_bases_nothing_installed", SiteCase::kWizardUrlOutside, false, nullptr, nullptr,
                  "INVALID_URL", false}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.label); });

INSTANTIATE_TEST_SUITE_P(
    Scripts, UpdateFaultTest,
    ::testing::Values(
        FaultCase{"no_header", SiteCase::kNoHeader, false, kErrorCaption, kNoHeaderText.c_str(),
                  "CANT_READPATCHSCRIPT", true},
        FaultCase{"name_mismatch", SiteCase::kNameMismatch, false, kErrorCaption, kNameMismatchText.c_str(),
                  "CANT_READPATCHSCRIPT", true},
        FaultCase{"no_install_url", SiteCase::kNoInstallUrl, false, kErrorCaption, kNoInstallUrlText.c_str(),
                  "CANT_READPATCHSCRIPT", true},
        FaultCase{"rejected_line", SiteCase::kRejectedLine, false, kScriptLineCaption, kRejectedLineText.c_str(),
                  "CANT_READPATCHSCRIPT", true},
        FaultCase{"unreachable", SiteCase::kCurrent, true, kErrorCaption, kUnreachableText.c_str(),
                  "CANT_READPATCHSCRIPT", true}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.label); });

// A transfer that stops and stays silent fails after the receive time-out (30 seconds).
INSTANTIATE_TEST_SUITE_P(
    Slow, UpdateFaultTest,
    ::testing::Values(FaultCase{"archive_stall", SiteCase::kArchiveStall, false, nullptr, nullptr,
                                "UPDATEWIZARD_CANT_READ_URL", true}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace zve2e
