// The fake run wizard's log: every complete run, in order, with its parameters as bytes.
#include <gtest/gtest.h>

#include <string>

#include "fake_wizard_log.h"
#include "record_file.h"

namespace zve2e {
namespace {

// Builds one run the way the fake wizard writes it: a run-tag record that names the variant, then
// one record per fact, closed by the end-tag record. A clipboard run also gets load result 3101
// and a clipboard record with result 0 and its text.
std::string LoggedRun(const std::string& variant, const std::string& title, bool clipboard) {
  std::string text = FormatRecord(kWizardLogRunTag, {variant});
  text += FormatRecord("pid", {"4242"}) + FormatRecord("parent", {"17"});
  text += FormatRecord("cmdline", {"\"C:\\zarvo\\ZVWizard24.exe\" ZVKEY1_0002"});
  text += FormatRecord("key", {"ZVKEY1_0002"});
  text += FormatRecord("text_form", {"<<Extra=>>;Title=x;"});
  text += FormatRecord("load", {clipboard ? "3101" : "0"});
  text += FormatRecord("param", {"RunMode", "1"});
  text += FormatRecord("param", {"GameTitle", title});
  if (clipboard) text += FormatRecord("clipboard", {"0", "<RunMode>2</RunMode>"});
  text += FormatRecord("carrier_left", {"0"});
  return text + FormatRecord(kWizardLogEndTag);
}

TEST(FakeWizardLogTest, ReadsEachCompleteRun) {
  // The title mixes high bytes with '%', '=' and ';', so the parser has to keep a parameter's
  // value as raw bytes.
  const std::string title("\xC0\xDA\xB8\xA3\xBA\xB8 50%=;\n", 12);
  const std::string log = LoggedRun("current", title, false) + LoggedRun("older", "x", true);
  const auto runs = ParseFakeWizardLog(log);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].variant, "current");
  EXPECT_EQ(runs[0].pid, 4242u);
  EXPECT_EQ(runs[0].parent, 17u);
  EXPECT_EQ(runs[0].key, "ZVKEY1_0002");
  EXPECT_EQ(runs[0].text_form, "<<Extra=>>;Title=x;");
  EXPECT_EQ(runs[0].load_result, 0);
  // The run was written with "GameTitle", so the lookup by "gametitle" shows that parameter names
  // match without regard to case. An unknown name gives null.
  ASSERT_NE(runs[0].Param("gametitle"), nullptr);
  EXPECT_EQ(*runs[0].Param("gametitle"), title);
  EXPECT_EQ(runs[0].Param("Missing"), nullptr);
  // The first run was logged without a clipboard record, so clipboard_read stays false.
  EXPECT_FALSE(runs[0].clipboard_read);
  EXPECT_EQ(runs[0].carrier_left, 0);
  EXPECT_EQ(runs[1].variant, "older");
  EXPECT_TRUE(runs[1].clipboard_read);
  EXPECT_EQ(runs[1].clipboard_result, 0);
  EXPECT_EQ(runs[1].clipboard_text, "<RunMode>2</RunMode>");
}

TEST(FakeWizardLogTest, LeavesOutARunStillBeingWritten) {
  const std::string whole = LoggedRun("current", "t", false);
  // The second copy lacks its last byte, so its end record is incomplete and the whole run is left
  // out. Half of a single run gives no runs at all.
  const std::string log = whole + whole.substr(0, whole.size() - 1);
  EXPECT_EQ(ParseFakeWizardLog(log).size(), 1u);
  EXPECT_EQ(ParseFakeWizardLog(whole.substr(0, whole.size() / 2)).size(), 0u);
}

}  // namespace
}  // namespace zve2e
