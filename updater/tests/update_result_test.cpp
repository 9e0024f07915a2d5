#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <new>
#include <set>
#include <stdexcept>
#include <string>

#include "update_result.h"

namespace {

// Each group of the numbering: its base, how many codes it names, its first and last name.
struct Group {
  UpdateResult base;
  int count;
  const char* first;
  const char* last;
};

const Group kGroups[] = {
    {0, 1, "SUCCESS", "SUCCESS"},
    {1000, 1, "NOT_ENOUGH_MEMORY", "NOT_ENOUGH_MEMORY"},
    {1500, 3, "FAIL_ANALYZE_WIZARD_VER", "CANT_READPATCHSCRIPT"},
    {2000, 3, "INVALID_PARAM", "INVALID_URL"},
    {2100, 2, "NOT_EXIST_DATA", "NOTEXIST_URLHOST"},
    {2200, 2, "BLANK_CMDLINE", "INVALID_CMDLINE"},
    {2300, 5, "FAIL_LOAD_CBDATA", "INVALID_CB_FORMAT"},
    {2400, 4, "FAIL_BUILD_PARAMSTRING", "FAIL_BUILD_RUNPARAM"},
    {2500, 5, "CANT_OPEN_EXTRAWEB", "NOTEXIST_HEADER_EXTRAWEB"},
    {3000, 13, "WIZARDTHREAD", "WIZARDTHREAD_INVALID_DOWNLOADLIB"},
    {3100, 5, "WIZARDTHREAD_EXEC_INSTALL", "WIZARDTHREAD_EXEC_INSTALL_UNKNOWN"},
    {3200, 12, "WIZARDTHREAD_BIN_INSTALL", "WIZARDTHREAD_BIN_INSTALL_CANTCREATEREGSTRY"},
    {3500, 9, "DOWNLOAD", "DOWNLOAD_END"},
    {3600, 22, "GRIDDOWNLOAD", "GRIDDOWNLOAD_USERDATA_IS_NULL"},
    {3700, 7, "GRIDDOWNLOAD_GRIDLOAD", "GRIDDOWNLOAD_END"},
    {5000, 15, "UPDATEWIZARD", "UPDATEWIZARD_OLDER_RELEASE"},
    {9000, 1, "UNKNOWNERROR", "UNKNOWNERROR"},
};

TEST(UpdateResultTest, EveryGroupNamesItsBaseAndExactlyItsCodes) {
  std::set<std::string> names;
  for (const Group& g : kGroups) {
    ASSERT_NE(GetErrorCodeName(g.base), nullptr) << g.base;
    EXPECT_STREQ(GetErrorCodeName(g.base), g.first) << g.base;
    EXPECT_STREQ(GetErrorCodeName(g.base + g.count - 1), g.last) << g.base;
    for (UpdateResult code = g.base; code < g.base + g.count; ++code) {
      const char* name = GetErrorCodeName(code);
      ASSERT_NE(name, nullptr) << code;
      EXPECT_TRUE(names.insert(name).second) << "name used twice: " << name;
    }
    EXPECT_EQ(GetErrorCodeName(g.base + g.count), nullptr) << "code after group " << g.base;
    if (g.base > 0) {
      EXPECT_EQ(GetErrorCodeName(g.base - 1), nullptr) << "code before group " << g.base;
    }
  }
  EXPECT_EQ(names.size(), 110u);
}

TEST(UpdateResultTest, NamesTheCodesOtherModulesReport) {
  const struct {
    UpdateResult code;
    const char* name;
  } cases[] = {
      {2402, "NOT_ENOUGH_RUNPARAM"},
      {3008, "WIZARDTHREAD_USER_STOP"},
      {3508, "DOWNLOAD_END"},
      {3706, "GRIDDOWNLOAD_END"},
      {5011, "UPDATEWIZARD_WIZARD_FILEHASH_MISMATCH"},
      {5012, "UPDATEWIZARD_CANT_READ_SIGNATURE"},
      {5013, "UPDATEWIZARD_INVALID_SIGNATURE"},
      {5014, "UPDATEWIZARD_OLDER_RELEASE"},
      {9000, "UNKNOWNERROR"},
      // Values the run-parameter library also uses are named by this table.
      {2001, "INVALID_KEY"},
      {3101, "WIZARDTHREAD_EXEC_INSTALL_TIMEOUT"},
      {5006, "UPDATEWIZARD_CANT_OPEN_ZIP"},
  };
  for (const auto& c : cases) EXPECT_STREQ(GetErrorCodeName(c.code), c.name) << c.code;
  EXPECT_EQ(UR_NOT_ENOUGH_RUNPARAM, 2402);
  EXPECT_EQ(UR_UPDATEWIZARD_WIZARD_FILEHASH_MISMATCH, 5011);
}

TEST(UpdateResultTest, FormatGivesTheNameOrTheFallbackText) {
  const struct {
    UpdateResult code;
    const char* text;
  } cases[] = {
      {0, "SUCCESS"},
      {2402, "NOT_ENOUGH_RUNPARAM"},
      {1503, "Unknown Error Code(1503)"},
      {-1, "Unknown Error Code(-1)"},
      {5110, "Unknown Error Code(5110)"},
      {INT32_MIN, "Unknown Error Code(-2147483648)"},
      {INT32_MAX, "Unknown Error Code(2147483647)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatErrorCode(c.code), c.text);
    std::string out = "stale text";
    FormatErrorCode(c.code, &out);
    EXPECT_EQ(out, c.text);
  }
}

// A worker that throws still ends with a code its dialog can report.
TEST(UpdateResultTest, ExceptionsBecomeCodes) {
  const struct {
    std::function<UpdateResult()> job;
    UpdateResult expected;
  } cases[] = {
      {[] { return UpdateResult{UR_SUCCESS}; }, UR_SUCCESS},
      {[] { return UpdateResult{UR_UPDATEWIZARD_WIZARD_FILEHASH_MISMATCH}; }, UR_UPDATEWIZARD_WIZARD_FILEHASH_MISMATCH},
      {[]() -> UpdateResult { throw std::bad_alloc(); }, UR_NOT_ENOUGH_MEMORY},
      {[]() -> UpdateResult { throw std::length_error("too long"); }, UR_UNKNOWNERROR},
      {[]() -> UpdateResult { throw 7; }, UR_UNKNOWNERROR},
  };
  for (const auto& c : cases) EXPECT_EQ(RunReportingExceptions(c.job), c.expected);
}

TEST(UpdateResultTest, CodeLineFollowsTheMessage) {
  EXPECT_EQ(AppendErrorCodeLine("msg", 2402), "msg\r\n\r\nCode: NOT_ENOUGH_RUNPARAM");
  EXPECT_EQ(AppendErrorCodeLine("msg", 5110), "msg\r\n\r\nCode: Unknown Error Code(5110)");
}

}  // namespace
