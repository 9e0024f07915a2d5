// The update dialog as a player meets it: it shows while the run wizard downloads, keys do not
// end it, the cancel button ends everything at once, and a second start only raises it.
#include <cstdio>

#include "update_wizard_e2e.h"

namespace zve2e {
namespace {

constexpr unsigned kEscape = 27;
constexpr unsigned kEnter = 13;
constexpr int kCancelButton = 2;

using UpdateDialogTest = CUpdateWizardTest;

// The dialog at the size and place it chose, photographed from the virtual display.
void Photograph(const UiWindow& dialog, const std::string& name) {
  if (!CHostShell::Available()) return;
  const std::string folder = Narrow(OwnDirectory()) + "screenshots";
  CreateDirectoryW(Widen(folder).c_str(), nullptr);
  char crop[96];
  std::snprintf(crop, sizeof(crop), "%ldx%ld+%ld+%ld", dialog.width, dialog.height, dialog.x, dialog.y);
  EXPECT_EQ(CHostShell::Run("import -window root -crop " + std::string(crop) + " +repage " +
                            CHostShell::Quote(CHostShell::UnixPath(folder + "\\" + name))),
            0)
      << "the screenshot tool (ImageMagick's import) failed";
}

TEST_F(UpdateDialogTest, KeysDoNothingAndCancelEndsAtOnceWithoutMessage) {
  ASSERT_TRUE(PlaceRunWizard(FakeWizardVariant::kOlder));
  Start(SiteParams(SiteCase::kArchiveSlow));
  const UiWindow dialog = WaitForDialog();
  ASSERT_TRUE(dialog.found()) << dialog.output;
  EXPECT_EQ(dialog.Text(kCancelButton), u8"취소");
  // The window takes its picture's size.
  EXPECT_EQ(dialog.width, 336);
  EXPECT_EQ(dialog.height, 112);

  // Let the animation run a little and the download begin, then photograph it.
  Sleep(1500);
  Photograph(dialog, "update-wizard.png");

  for (unsigned key : {kEscape, kEnter}) EXPECT_EQ(ui().Key(kWizardTitle, key), 0);
  Sleep(1000);
  EXPECT_TRUE(run().ProgramRunning()) << "Escape and Enter must not end the dialog";
  EXPECT_TRUE(WaitForDialog(2000).found());

  // A real click on the picture button, which turns it into its own command.
  const DWORD clicked = GetTickCount();
  ASSERT_EQ(ui().Click(kWizardTitle, std::to_string(kCancelButton)), 0);
  EXPECT_EQ(WaitForEnd(20000), 0) << "the program ends without a message";
  EXPECT_LT(GetTickCount() - clicked, 15000u);
  EXPECT_TRUE(WizardRuns().empty());
  EXPECT_TRUE(RunWizardIs(FakeWizardVariant::kOlder));
}

TEST_F(UpdateDialogTest, SecondStartRaisesTheFirstAndEndsWithoutMessage) {
  ASSERT_TRUE(PlaceRunWizard(FakeWizardVariant::kOlder));
  Start(SiteParams(SiteCase::kArchiveSlow));
  ASSERT_TRUE(WaitForDialog().found());

  LaunchOptions second_options;
  second_options.params = SiteParams(SiteCase::kCurrent);
  second_options.environment = BenchEnvironment(wizard_log());
  CLauncherRun second;
  ASSERT_TRUE(second.Start(second_options)) << second.Output();
  // A message would hold the second copy until someone answered it.
  EXPECT_EQ(second.WaitForProgram(20000), 0) << "the second copy ends by itself, without a message";
  EXPECT_TRUE(run().ProgramRunning());
  EXPECT_TRUE(WaitForDialog(2000).found()) << "the first copy goes on";

  ASSERT_EQ(ui().Press(kWizardTitle, std::to_string(kCancelButton)), 0);
  EXPECT_EQ(WaitForEnd(20000), 0);
  EXPECT_TRUE(WizardRuns().empty());
}

}  // namespace
}  // namespace zve2e
