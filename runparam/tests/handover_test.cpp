// A real hand-over: this program starts runparam_handover_child with RunProgram, and the
// child loads the set with LoadParams and reports what it got.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "env_carrier.h"
#include "platform/launch.h"
#include "run_param.h"
#include "test_support.h"

using zvtest::EnvironmentSnapshot;
using zvtest::FromHex;
using zvtest::SetEnv;

namespace {

#ifdef _WIN32
const char kChildName[] = "runparam_handover_child.exe";
#else
const char kChildName[] = "runparam_handover_child";
#endif

struct Report {
  int result = -1;
  std::string cwd;
  std::string key;
  int carrier_left = -1;
  std::vector<std::pair<std::string, std::string>> params;
  std::string extra;
};

Report ParseReport(const std::string& text) {
  Report report;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string field = line.substr(0, eq), value = line.substr(eq + 1);
    if (field == "result") report.result = std::stoi(value);
    if (field == "cwd") report.cwd = value;
    if (field == "key") report.key = value;
    if (field == "carrier_left") report.carrier_left = std::stoi(value);
    if (field == "extra") report.extra = FromHex(value);
    if (field == "param") {
      const size_t colon = value.find(':');
      report.params.emplace_back(FromHex(value.substr(0, colon)), FromHex(value.substr(colon + 1)));
    }
  }
  return report;
}

std::string WithoutTrailingSeparator(std::string path) {
  while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.pop_back();
  return path;
}

class HandoverTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    ClearEnvCarrier();
    report_ = zvtest::UniqueTempPath("handover_report");
    SetEnv("ZVTEST_REPORT", report_.c_str());
    SetEnv("ZVTEST_MODE", nullptr);
    OverrideShellExecuteOSForTesting(GetParam());
  }
  void TearDown() override {
    OverrideShellExecuteOSForTesting(-1);
    SetEnv("ZVTEST_REPORT", nullptr);
    SetEnv("ZVTEST_MODE", nullptr);
    ClearEnvCarrier();
    zvtest::RemoveFile(report_);
  }

  static std::string Child() { return zvtest::OwnDirectory() + kChildName; }

  Report WaitForChild() {
    const std::string text = zvtest::WaitForReport(report_, 60000);
    EXPECT_FALSE(text.empty()) << "the child wrote no report to " << report_;
    return ParseReport(text);
  }

  // Starts the child with the set (under run_key, or a fresh key) and checks what must
  // hold for every start.
  Report HandOver(CZVRunParam& params, const std::string& program, const char* run_key = nullptr) {
    const auto before = EnvironmentSnapshot();
    int launch_code = -1;
    EXPECT_EQ(params.RunProgram(program.c_str(), &launch_code, run_key), RPR_SUCCESS);
    EXPECT_GT(launch_code, 31);
    EXPECT_EQ(EnvironmentSnapshot(), before) << "the parent's environment changed";
    return WaitForChild();
  }

  std::string report_;
};

}  // namespace

TEST_P(HandoverTest, ValuesArriveUnchanged) {
  const std::vector<std::pair<std::string, std::string>> sent = {
      {"RunMode", "1"},
      {"ProgName", "100% = done; or not"},
      {"  Blanks  ", "  leading and trailing  "},
      {"Korean", "\xC7\xD1\xB1\xDB \xB0\xD4\xC0\xD3"},  // CP949 text
      {"\xC0\xCC\xB8\xA7", "%25%3d%3b"},               // CP949 name, escape-like value
  };
  CZVRunParam params;
  for (const auto& item : sent) ASSERT_EQ(params.SetParam(item.first.c_str(), item.second.c_str()), RPR_SUCCESS);
  ASSERT_EQ(params.SetParam("Extra", "Title", "in a section"), RPR_SUCCESS);

  const Report report = HandOver(params, Child());
  EXPECT_EQ(report.result, RPR_SUCCESS);
  EXPECT_EQ(report.carrier_left, 0);
  EXPECT_EQ(report.extra, "in a section");
  std::map<std::string, std::string> got(report.params.begin(), report.params.end());
  EXPECT_EQ(got.size(), sent.size() + 1);
  for (const auto& item : sent) {
    std::string name = item.first;
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    EXPECT_EQ(got[name], item.second) << name;
  }
  EXPECT_EQ(WithoutTrailingSeparator(report.cwd), WithoutTrailingSeparator(zvtest::OwnDirectory()));
}

TEST_P(HandoverTest, QuotedProgramPathStartsInItsFolder) {
  CZVRunParam params;
  params.SetParam("RunMode", "2");
  const Report report = HandOver(params, "\"" + Child() + "\"");
  EXPECT_EQ(report.result, RPR_SUCCESS);
  ASSERT_EQ(report.params.size(), 1u);
  EXPECT_EQ(report.params[0].second, "2");
  EXPECT_EQ(WithoutTrailingSeparator(report.cwd), WithoutTrailingSeparator(zvtest::OwnDirectory()));
}

TEST_P(HandoverTest, SetNeedingSeveralChunksArrivesWhole) {
  std::string big(20000, 'x');
  for (size_t i = 0; i < big.size(); ++i) big[i] = "abc;=% \xB0\xA1"[i % 9];
  CZVRunParam params;
  params.SetParam("Big", big.c_str());
  params.SetParam("Small", "s");
  const Report report = HandOver(params, Child());
  EXPECT_EQ(report.result, RPR_SUCCESS);
  std::map<std::string, std::string> got(report.params.begin(), report.params.end());
  EXPECT_EQ(got["Big"], big);
  EXPECT_EQ(got["Small"], "s");
}

TEST_P(HandoverTest, CarrierTheParentHeldIsRestored) {
  std::string held(20000, '0');
  for (size_t i = 0; i < held.size(); ++i) held[i] = "0123456789abcdef"[i * 7 % 16];
  ASSERT_TRUE(SetEnvCarrier(held.c_str()));
  CZVRunParam params;
  params.SetParam("Fresh", "yes");
  const Report report = HandOver(params, Child());  // checks the environment is as before
  EXPECT_EQ(report.result, RPR_SUCCESS);
  ASSERT_EQ(report.params.size(), 1u);
  EXPECT_EQ(report.params[0].second, "yes");
}

TEST_P(HandoverTest, EmptySetStartsWithTheKeyAndNoCarrier) {
  ASSERT_TRUE(SetEnvCarrier("0123456789abcdef"));  // held by the parent, not for the child
  CZVRunParam params;
  const Report report = HandOver(params, Child());
  EXPECT_EQ(report.result, RPR_API_ENVVAR_NOTEXISTS);
  EXPECT_EQ(report.key.compare(0, 5, "ZVKEY"), 0) << report.key;
}

TEST_P(HandoverTest, ChildWithoutKeyOrCarrierReportsIt) {
  const std::string directory = zvtest::OwnDirectory();
  int code = 0;
  ASSERT_TRUE(LaunchProgram(Child().c_str(), "", directory.c_str(), &code)) << code;
  EXPECT_EQ(WaitForChild().result, RPR_MODULE_CMDARGKEY_NOTEXISTS);

  zvtest::RemoveFile(report_);
  ASSERT_TRUE(LaunchProgram(Child().c_str(), "ZVKEY1_0001", directory.c_str(), &code)) << code;
  EXPECT_EQ(WaitForChild().result, RPR_API_ENVVAR_NOTEXISTS);
}

TEST_P(HandoverTest, WrongKeyFailsAndLeavesTheCarrier) {
  SetEnv("ZVTEST_MODE", "wrongkey");
  CZVRunParam params;
  params.SetParam("RunMode", "1");
  params.SetParam("ProgName", "game");
  // A fixed key and text give a fixed result; the child deciphers with "ZVKEY0_0000".
  const Report report = HandOver(params, Child(), "ZVKEY31000_0042");
  EXPECT_EQ(report.key, "ZVKEY31000_0042");
  EXPECT_EQ(report.result, RPR_MODULE_TDES_DECRYPT_FAIL);
  EXPECT_GT(report.carrier_left, 0);
}

// 1: programs are started with the shell's execute call; 0: with the old-style call.
INSTANTIATE_TEST_SUITE_P(LaunchWays, HandoverTest, ::testing::Values(1, 0),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == 1 ? std::string("Shell") : std::string("Legacy");
                         });
