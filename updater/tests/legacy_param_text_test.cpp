/*
 * Unit tests for ParseLegacyParamText, which reads the tag form and the positional form of the
 * legacy parameter text. Parse wraps it with a callback that collects each name and value in order
 * and can refuse one name. Tests therefore see the result code together with everything handed
 * over before it. Tag texts set their non-empty elements under their own names. Positional texts
 * need the markers [#1] to [#6] in order and map them to six fixed names.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "legacy_param_text.h"

namespace {

using Params = std::vector<std::pair<std::string, std::string>>;

struct Parsed {
  UpdateResult result;
  Params params;
};

// When refuse is given, the callback returns false for that name. Pairs collected before it stay
// in parsed.params.
Parsed Parse(const char* text, const char* refuse = nullptr) {
  Parsed parsed;
  parsed.result = ParseLegacyParamText(text, [&](const char* name, const char* value) {
    if (refuse != nullptr && std::string(name) == refuse) return false;
    parsed.params.emplace_back(name, value);
    return true;
  });
  return parsed;
}

TEST(LegacyParamTextTest, TagFormSetsNonEmptyElementsInOrder) {
  const Parsed parsed = Parse("  \r\n<A>x</A> <B></B>\n\t<ProgName>게임 1</ProgName>  ");
  // 0 is the success result.
  EXPECT_EQ(parsed.result, 0);
  // The empty element B is skipped. Whitespace around and between elements is allowed, and the
  // value bytes pass through unchanged.
  EXPECT_EQ(parsed.params, (Params{{"A", "x"}, {"ProgName", "게임 1"}}));
}

TEST(LegacyParamTextTest, TagFormKeepsValuesAsTheyStand) {
  // Values are not trimmed, and may hold '<' and '>' as long as the closing tag follows.
  const Parsed parsed = Parse("<U> http://a/b?c=<d> </U>");
  EXPECT_EQ(parsed.result, 0);
  EXPECT_EQ(parsed.params, (Params{{"U", " http://a/b?c=<d> "}}));
}

TEST(LegacyParamTextTest, BrokenTagTextsAreRefused) {
  const struct {
    const char* text;
    UpdateResult result;
  } cases[] = {
      {nullptr, UR_FAIL_LOAD_CBDATA},
      {"", UR_FAIL_LOAD_CBDATA},
      {"<A", UR_INVALID_CB_FORMAT},             // no '>'
      {"<>x</>", UR_INVALID_CB_FORMAT},         // empty name
      {"<A>x</B>", UR_INVALID_CB_FORMAT},       // no closing tag
      {"<A>x</A> junk", UR_INVALID_CB_FORMAT},  // text between elements
      {"<A>x</A><B>y", UR_INVALID_CB_FORMAT},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Parse(c.text).result, c.result) << (c.text != nullptr ? c.text : "(null)");
  }
}

TEST(LegacyParamTextTest, PositionalFormNeedsAllSixMarkers) {
  // The two spaces after [#5] give an empty RunString. The other values lose their surrounding
  // spaces.
  const Parsed six = Parse("[#1] 1 [#2] game [#3] http://s/a.htm [#4] http://u/ [#5]  [#6] extra value ");
  EXPECT_EQ(six.result, 0);
  EXPECT_EQ(six.params, (Params{{"RunMode", "1"},
                                {"ProgName", "game"},
                                {"AvatarURL", "http://s/a.htm"},
                                {"UpdateURL", "http://u/"},
                                {"RunString", ""},
                                {"InstallParam", "extra value"}}));

  // Five markers are refused with the same code as none at all.
  EXPECT_EQ(Parse("[#1] 1 [#2] game [#3] s [#4] u [#5] r").result, UR_NOT_EXIST_CBDATA);
  EXPECT_EQ(Parse("no markers at all").result, UR_NOT_EXIST_CBDATA);
  // Out of order: "[#3]" does not follow "[#2]".
  EXPECT_EQ(Parse("[#1] a [#3] c [#2] b [#4] d [#5] e [#6] f").result, UR_NOT_EXIST_CBDATA);
}

TEST(LegacyParamTextTest, PositionalSixthValueEndsAtASeventhMarker) {
  // [#7] ends the sixth value, which is trimmed from " f " to "f". The rest is not handed over.
  const Parsed parsed = Parse("[#1]a[#2]b[#3]c[#4]d[#5]e[#6] f [#7] ignored");
  EXPECT_EQ(parsed.result, 0);
  ASSERT_EQ(parsed.params.size(), 6u);
  EXPECT_EQ(parsed.params.back(), (std::pair<std::string, std::string>{"InstallParam", "f"}));
}

TEST(LegacyParamTextTest, RefusedParameterStopsTheParse) {
  // A is handed over first. The refusal of B then stops the parse with UR_FAIL_SET_PARAM.
  EXPECT_EQ(Parse("<A>x</A><B>y</B>", "B").result, UR_FAIL_SET_PARAM);
  EXPECT_EQ(Parse("[#1]a[#2]b[#3]c[#4]d[#5]e[#6]f", "AvatarURL").result, UR_FAIL_SET_PARAM);
}

}  // namespace
