// The demo run wizard's view of a received parameter set: the groups it reports and the
// record file that people and the demo's checks read.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "received_params.h"
#include "run_param.h"

namespace zvdemo {

bool operator==(const ReceivedParam& a, const ReceivedParam& b) {
  return a.group == b.group && a.name == b.name && a.value == b.value;
}

void PrintTo(const ReceivedParam& param, std::ostream* out) {
  *out << "{" << param.group << ", " << param.name << ", " << param.value << "}";
}

namespace {

std::string Same(const std::string& bytes) { return bytes; }
std::string Bracketed(const std::string& bytes) { return "[" + bytes + "]"; }

TEST(ListParamsTest, ListsEveryParameterInCreationOrderWithTheGroupItSitsIn) {
  CZVRunParam params;
  // CP949 bytes of a Korean title, as the update wizard hands them on.
  const std::string title = "\xC0\xDA\xB8\xA3\xBA\xB8 \xB0\xD4\xC0\xD3";
  ASSERT_EQ(params.SetParam("RunMode", "9"), RPR_SUCCESS);
  ASSERT_EQ(params.SetParam("Extra", "GameTitle", title.c_str()), RPR_SUCCESS);
  ASSERT_EQ(params.SetParam("ServIP", "10.20.30.40"), RPR_SUCCESS);
  ASSERT_EQ(params.SetParam("Other", "Tag", "t"), RPR_SUCCESS);
  ASSERT_EQ(params.SetParam("AvatarURL", "http://x.example/a;b=c"), RPR_SUCCESS);

  const std::vector<ReceivedParam> expected = {
      {"", "RunMode", "9"},
      {"Extra", "GameTitle", title},
      {"", "ServIP", "10.20.30.40"},
      // A group the launcher does not know is not named, but its value is listed.
      {"", "Tag", "t"},
      {"", "AvatarURL", "http://x.example/a;b=c"},
  };
  EXPECT_EQ(ListParams(params), expected);
}

TEST(ListParamsTest, AnEmptySetListsNothing) {
  CZVRunParam params;
  EXPECT_TRUE(ListParams(params).empty());
}

TEST(RecordFileTest, FieldsEscapeWhatWouldBreakTheLineLayout) {
  const struct {
    std::string plain;
    std::string escaped;
  } cases[] = {
      {"", ""},
      {"plain text", "plain text"},
      {"a\tb", "a\\tb"},
      {"line\nnext", "line\\nnext"},
      {"cr\r", "cr\\r"},
      {"C:\\Game\\tools", "C:\\\\Game\\\\tools"},
      // A backslash before a letter stays distinguishable from an escape.
      {"\\t", "\\\\t"},
      {"\xEC\x9E\x90\xEB\xA5\xB4\xEB\xB3\xB4", "\xEC\x9E\x90\xEB\xA5\xB4\xEB\xB3\xB4"},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeField(c.plain), c.escaped) << c.plain;
}

TEST(RecordFileTest, HoldsProgramVersionLoadResultAndEveryParameterConverted) {
  const std::vector<ReceivedParam> params = {{"", "ServIP", "10.0.0.1"}, {"Extra", "Game\tTitle", "a\nb"}};
  EXPECT_EQ(FormatRecordFile("C:\\zarvo\\ZVWizard24.exe", "1.0.0.2", 0, "RPR_SUCCESS", params, Bracketed),
            "program\tC:\\\\zarvo\\\\ZVWizard24.exe\n"
            "version\t1.0.0.2\n"
            "load\t0\tRPR_SUCCESS\n"
            "param\t[]\t[ServIP]\t[10.0.0.1]\n"
            "param\t[Extra]\t[Game\\tTitle]\t[a\\nb]\n"
            "end\n");
}

TEST(RecordFileTest, AFailedLoadIsRecordedWithoutParameters) {
  EXPECT_EQ(FormatRecordFile("w.exe", "", 3101, nullptr, {}, Same), "program\tw.exe\nversion\t\nload\t3101\t\nend\n");
}

}  // namespace
}  // namespace zvdemo
