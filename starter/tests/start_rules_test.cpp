// The start's checks and its failure message, without Windows.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "param_data.h"
#include "start_rules.h"
#include "starter_resources.h"

namespace {

using ParamList = std::vector<std::pair<const char*, const char*>>;

// The nine names the start checks for, each with a value; any one of the three cookies satisfies
// the check, which the test proves by removing them in sets.
const ParamList kRequired = {
    {"RunMode", "1"},           {"AvatarURL", "http://a/x.htm"},
    {"UpdateURL", "http://u/"}, {"ProgName", "Game"},
    {"AuthCookie", "a"},        {"DataCookie", "d"},
    {"CpCookie", "c"},          {"ServIP", "10.0.0.1"},
    {"ServPort", "9000"},
};

// Returns params without the pairs whose name equals one in names exactly; the rest keep their
// order.
ParamList Without(ParamList params, std::vector<std::string> names) {
  ParamList kept;
  for (const auto& param : params) {
    bool drop = false;
    for (const std::string& name : names) drop = drop || name == param.first;
    if (!drop) kept.push_back(param);
  }
  return kept;
}

// Every add must succeed, so a failing check comes from HasRequiredParams and not from a refused
// parameter.
bool Check(const ParamList& params) {
  CParamData data;
  for (const auto& param : params) EXPECT_TRUE(data.AddParam(param.first, param.second, false));
  return HasRequiredParams(data);
}

}  // namespace

TEST(StartRulesTest, EveryRequiredNameIsNeededAndOneCookieIsEnough) {
  EXPECT_TRUE(Check(kRequired));
  for (const char* name : {"RunMode", "AvatarURL", "UpdateURL", "ProgName", "ServIP", "ServPort"}) {
    EXPECT_FALSE(Check(Without(kRequired, {name}))) << name;
  }
  EXPECT_FALSE(Check(Without(kRequired, {"AuthCookie", "DataCookie", "CpCookie"})));
  EXPECT_TRUE(Check(Without(kRequired, {"AuthCookie", "DataCookie"}))) << "CpCookie alone";
  EXPECT_TRUE(Check(Without(kRequired, {"DataCookie", "CpCookie"}))) << "AuthCookie alone";

  // ServPort is added again with an empty value: presence, not content, is what counts.
  ParamList empty_port = Without(kRequired, {"ServPort"});
  empty_port.emplace_back("ServPort", "");
  EXPECT_TRUE(Check(empty_port)) << "an empty value is present";

  // ServIP set only inside the group Net must still satisfy the check.
  CParamData grouped;
  for (const auto& param : Without(kRequired, {"ServIP"}))
    ASSERT_TRUE(grouped.AddParam(param.first, param.second, false));
  ASSERT_TRUE(grouped.NewAddParam("Net", "ServIP", "10.0.0.1", false));
  EXPECT_TRUE(HasRequiredParams(grouped)) << "a name set in a group is found through the name index";
}

TEST(StartRulesTest, FailureDetailNamesTheCause) {
  struct Case {
    RunParamResult result;
    int launch_code;
    unsigned message_id;
    const char* qualifier;
  };
  // With result 5110 the launch code picks the message, and only codes 5 and 31 get a name; for
  // any other result the launch code is ignored and the result is named, or shown as
  // "code:<result>" when it has no name.
  const Case cases[] = {
      {5110, 0, IDS_DETAIL_NO_RESOURCES, ""},
      {5110, 2, IDS_DETAIL_FILE_NOT_FOUND, ""},
      {5110, 3, IDS_DETAIL_BAD_PATH, ""},
      {5110, 11, IDS_DETAIL_BAD_FORMAT, ""},
      {5110, 5, IDS_DETAIL_UNKNOWN_ERROR, "SE_ERR_ACCESSDENIED"},
      {5110, 31, IDS_DETAIL_UNKNOWN_ERROR, "SE_ERR_NOASSOC"},
      {5110, 4, IDS_DETAIL_UNKNOWN_ERROR, "code:4"},
      {5110, -7, IDS_DETAIL_UNKNOWN_ERROR, "code:-7"},
      {5109, 0, IDS_DETAIL_HANDOVER_FAILED, "MODULE_PARAMDATA_SETENV_FAIL"},
      {5302, 0, IDS_DETAIL_HANDOVER_FAILED, "MODULE_TDES_ENCRYPT_FAIL"},
      // A result without a name is shown by its own number, not by the unset launch code.
      {5007, 0, IDS_DETAIL_HANDOVER_FAILED, "code:5007"},
  };
  for (const Case& c : cases) {
    const LaunchFailureDetail detail = DescribeLaunchFailure(c.result, c.launch_code);
    EXPECT_EQ(detail.message_id, c.message_id) << c.result << "/" << c.launch_code;
    EXPECT_EQ(detail.qualifier, c.qualifier) << c.result << "/" << c.launch_code;
  }
}

TEST(StartRulesTest, MessageIsTheStartFailureABlankLineAndTheDetail) {
  LaunchFailureDetail detail;
  // Only the first %s receives the program's file name and the second stays as it is; the detail's
  // text follows a blank line, and a non-empty qualifier follows it in parentheses after a space.
  EXPECT_EQ(ComposeLaunchFailureMessage("Cannot run %s, %s.", "File not found.", detail),
            "Cannot run ZVUpdate26.exe, %s.\r\n\r\nFile not found.");
  detail.qualifier = "code:4";
  // A template without %s, here holding "100%d", is copied unchanged.
  EXPECT_EQ(ComposeLaunchFailureMessage("No slot 100%d", "Unknown error", detail),
            "No slot 100%d\r\n\r\nUnknown error (code:4)");
}
