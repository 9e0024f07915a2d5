// Record files: what one program writes, another reads back byte for byte, also while the
// file is still being written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "record_file.h"

namespace zve2e {
namespace {

struct RoundTripCase {
  const char* label;
  std::string tag;
  std::vector<std::string> fields;
};

class RecordRoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RecordRoundTripTest, ReadsBackWhatWasWritten) {
  const RoundTripCase& c = GetParam();
  const std::string text = FormatRecord(c.tag, c.fields) + FormatRecord("end");
  std::vector<Record> records;
  size_t consumed = 0;
  ASSERT_TRUE(ParseRecords(text, &records, &consumed));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].tag, c.tag);
  EXPECT_EQ(records[0].fields, c.fields);
  EXPECT_EQ(records[1].tag, "end");
  EXPECT_EQ(consumed, text.size());
}

INSTANTIATE_TEST_SUITE_P(
    Fields, RecordRoundTripTest,
    ::testing::Values(
        RoundTripCase{"no_fields", "run", {}},
        RoundTripCase{"empty_fields", "param", {"", ""}},
        RoundTripCase{"separators_inside", "param", {"a b:c", "1:2 3\n4\r\n"}},
        RoundTripCase{"every_byte_but_nul", "param", {std::string("\x01\x7f\x80\xff\xb0\xa1%=;", 10)}},
        RoundTripCase{"nul_inside", "body", {std::string("a\0b", 3)}},
        RoundTripCase{"digits_first", "param", {"12:34", "5 6:7"}},
        RoundTripCase{"long_field", "body", {std::string(70000, 'x')}}),
    [](const ::testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.label); });

TEST(RecordFileTest, LeavesARecordStillBeingWrittenForLaterAtEveryCut) {
  const std::string first = FormatRecord("param", {"Name", "value with\nline feed"});
  const std::string whole = first + FormatRecord("end", {"x"});
  for (size_t cut = first.size(); cut < whole.size(); ++cut) {
    std::vector<Record> records;
    size_t consumed = 0;
    EXPECT_TRUE(ParseRecords(whole.substr(0, cut), &records, &consumed)) << cut;
    ASSERT_EQ(records.size(), 1u) << cut;
    EXPECT_EQ(consumed, first.size()) << cut;
  }
}

TEST(RecordFileTest, StopsAtAMalformedRecordAndKeepsTheOnesBefore) {
  const std::string good = FormatRecord("pid", {"42"});
  const char* malformed[] = {
      " 1:a\n",          // no tag
      "tag-x 1:a\n",     // a character a tag cannot hold
      "tag 1a\n",        // no ':' after the count
      "tag :a\n",        // no count
      "tag 1:ab\n",      // the field is followed by neither blank nor line feed
      "tag\t1:a\n",      // tab instead of blank
      "tag 99999999999999999999:a\n",  // a count beyond any file
  };
  for (const char* bad : malformed) {
    std::vector<Record> records;
    EXPECT_FALSE(ParseRecords(good + bad + good, &records)) << bad;
    ASSERT_EQ(records.size(), 1u) << bad;
    EXPECT_EQ(records[0].Field(0), "42");
  }
}

TEST(RecordFileTest, FieldBeyondTheEndIsEmpty) {
  Record record;
  record.fields = {"a"};
  EXPECT_EQ(record.Field(0), "a");
  EXPECT_EQ(record.Field(1), "");
}

}  // namespace
}  // namespace zve2e
