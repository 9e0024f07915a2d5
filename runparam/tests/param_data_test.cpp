// CParamData: sealed values as an independent tool (openssl) seals them, in every separator
// form, the refused forms, the length limit, and the plain and sectioned stores.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "param_data.h"
#include "test_support.h"

using zvtest::FromHex;

namespace {

struct SealVector {
  const char* label;
  const char* sealed;  // upper-case hex, pairs joined
  const char* plain;   // hex
  bool unseals;
};

const SealVector kSealVectors[] = {
#include "seal_vectors.inc"
};

const SealVector& Vector(const std::string& label) {
  for (const SealVector& v : kSealVectors) {
    if (label == v.label) return v;
  }
  ADD_FAILURE() << "no vector " << label;
  return kSealVectors[0];
}

// The pairs of a joined hex text, separated by separator after each pair but the last.
std::string Separated(const std::string& joined, const std::string& separator) {
  std::string text;
  for (size_t i = 0; i < joined.size(); i += 2) {
    if (i > 0) text += separator;
    text += joined.substr(i, 2);
  }
  return text;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The text a sealed value stands for: the plain bytes up to the first NUL.
std::string Expected(const SealVector& v) {
  const std::string plain = FromHex(v.plain);
  return plain.substr(0, plain.find('\0'));
}

std::string Unsealed(const std::string& sealed) {
  std::string plain = "<untouched>";
  return UnsealParamValue(sealed.c_str(), &plain) ? plain : "<refused:" + plain + ">";
}

std::string Value(const CParamData& data, const char* name) {
  const char* value = data.CZVRunParam::GetParam(name);
  return value != nullptr ? value : "<null>";
}

}  // namespace

TEST(ParamSealTest, EverySeparatorFormOfAToolSealedValueUnsealsToTheSameText) {
  for (const SealVector& v : kSealVectors) {
    if (!v.unseals) continue;
    SCOPED_TRACE(v.label);
    const std::string joined = v.sealed;
    const std::string forms[] = {
        joined,
        Lower(joined),
        Separated(joined, "+"),
        Separated(joined, " "),
        Separated(joined, "%2B"),
        Separated(joined, "+") + "+",                                                    // one separator ends it
        Separated(joined.substr(0, 4), " ") + "%2B" + Separated(joined.substr(4), "+"),  // mixed
    };
    for (const std::string& form : forms) EXPECT_EQ(Unsealed(form), Expected(v)) << form.substr(0, 40);
  }
}

TEST(ParamSealTest, RefusesWhatIsNotASealedValueOfThePassKey) {
  const std::string good = Vector("short").sealed;
  struct Case {
    const char* label;
    std::string text;
  };
  const Case cases[] = {
      {"wrong key", Vector("wrong_key").sealed},
      {"pad count above eight", Vector("pad_above_eight").sealed},
      {"pad bytes differ", Vector("pad_bytes_differ").sealed},
      {"pad count zero", Vector("pad_zero").sealed},
      {"pad count sixteen", Vector("pad_sixteen").sealed},
      {"odd digit count", good.substr(0, good.size() - 1)},
      {"odd digit count separated", Separated(good, "+").substr(0, Separated(good, "+").size() - 1)},
      {"not a hex digit", "G" + good.substr(1)},
      {"a pair short of a block", good.substr(0, good.size() - 2)},
      {"separator inside a pair", good.substr(0, 1) + "+" + Separated(good.substr(1), "+")},
      {"two separators", Separated(good.substr(0, 4), "++") + "+" + Separated(good.substr(4), "+")},
      {"leading separator", "+" + Separated(good, "+")},
      {"other separator", Separated(good, "-")},
      {"a digit where a separator belongs", Separated(good.substr(0, 4), "0") + "+" + Separated(good.substr(4), "+")},
      {"empty", ""},
      {"separators only", "+ %2B"},
  };
  for (const Case& c : cases) EXPECT_EQ(Unsealed(c.text), "<refused:<untouched>>") << c.label;
  std::string plain;
  EXPECT_FALSE(UnsealParamValue(nullptr, &plain));
}

TEST(ParamSealTest, SealsAsTheIndependentToolDoesAndBackInEveryForm) {
  std::string sealed;
  ASSERT_TRUE(SealParamValue(FromHex(Vector("short").plain), "", &sealed));
  EXPECT_EQ(sealed, Lower(Vector("short").sealed));

  const std::string korean = FromHex(Vector("korean").plain);
  for (const char* separator : {"", "+", " ", "%2B"}) {
    ASSERT_TRUE(SealParamValue(korean, separator, &sealed)) << separator;
    EXPECT_EQ(Unsealed(sealed), korean) << sealed;
  }
  EXPECT_FALSE(SealParamValue("", "", &sealed)) << "nothing to seal";
}

TEST(ParamDataTest, SealedStoresTheUnsealedTextAndARefusalKeepsTheOldValue) {
  CParamData data;
  ASSERT_TRUE(data.AddParam("ProgName", Separated(Vector("short").sealed, "%2B").c_str(), true));
  EXPECT_EQ(Value(data, "ProgName"), "RunMode=1");
  EXPECT_STREQ(data.SealedText("ProgName"), Separated(Vector("short").sealed, "%2B").c_str());
  EXPECT_EQ(data.SealedText("progname"), nullptr) << "sealed texts are kept under the exact name";

  const std::string short_sealed = Vector("short").sealed;
  const std::string refused_texts[] = {
      "RunMode=1",
      Vector("wrong_key").sealed,
      Vector("pad_zero").sealed,
      "",
      short_sealed.substr(0, short_sealed.size() - 1),  // odd digit count
      "g" + short_sealed.substr(1),                     // not hex
  };
  for (const std::string& refused : refused_texts) {
    EXPECT_FALSE(data.AddParam("ProgName", refused.c_str(), true)) << refused;
    EXPECT_EQ(Value(data, "ProgName"), "RunMode=1");
  }
  EXPECT_FALSE(data.HasParam("Never")) << "a refused first value creates nothing";
  EXPECT_FALSE(data.AddParam("Never", "00", true));
  EXPECT_FALSE(data.HasParam("Never"));

  // A plain value that looks sealed is stored as it is; the sealed text stays recorded.
  ASSERT_TRUE(data.AddParam("ProgName", Vector("short").sealed, false));
  EXPECT_EQ(Value(data, "ProgName"), Vector("short").sealed);
  EXPECT_NE(data.SealedText("ProgName"), nullptr);
}

TEST(ParamDataTest, ValuesOfUpTo4096BytesAreStoredAndLongerOnesRefused) {
  CParamData data;
  EXPECT_TRUE(data.AddParam("Limit", Vector("limit_4096").sealed, true));
  EXPECT_EQ(Value(data, "Limit"), std::string(4096, 'x'));
  EXPECT_FALSE(data.AddParam("Over", Vector("over_4097").sealed, true));
  EXPECT_FALSE(data.HasParam("Over"));

  EXPECT_TRUE(data.AddParam("Plain", std::string(4096, 'p').c_str(), false));
  EXPECT_FALSE(data.AddParam("Plain", std::string(4097, 'q').c_str(), false));
  EXPECT_EQ(Value(data, "Plain"), std::string(4096, 'p'));
  EXPECT_FALSE(data.AddParam("Plain", std::string(1 << 20, 'r').c_str(), false));
}

TEST(ParamDataTest, ANulInsideASealedValueEndsTheStoredText) {
  CParamData data;
  ASSERT_TRUE(data.AddParam("Cut", Vector("nul_inside").sealed, true));
  EXPECT_EQ(Value(data, "Cut"), "before");
  ASSERT_TRUE(data.AddParam("Blank", Vector("empty").sealed, true)) << "an empty plain text is a value too";
  EXPECT_TRUE(data.HasParam("Blank"));
  const char* value = "<untouched>";
  EXPECT_FALSE(data.GetParam("Blank", &value)) << "but an empty value is not handed out";
  EXPECT_STREQ(value, "<untouched>");
}

TEST(ParamDataTest, MissingArgumentsAreRefused) {
  CParamData data;
  EXPECT_FALSE(data.AddParam(nullptr, "v", false));
  EXPECT_FALSE(data.AddParam("n", nullptr, false));
  EXPECT_FALSE(data.AddParam("n", nullptr, true));
  EXPECT_FALSE(data.NewAddParam(nullptr, "n", "v", false));
  EXPECT_FALSE(data.NewAddParam("Group", nullptr, "v", false));
  EXPECT_FALSE(data.AddParam("   ", "v", false)) << "the set refuses a blank name";
  EXPECT_EQ(data.GetParamCount(), 0u);
  const char* value = nullptr;
  EXPECT_FALSE(data.GetParam(nullptr, &value));
  EXPECT_FALSE(data.GetParam("absent", &value));
}

TEST(ParamDataTest, GroupsAreReadThroughTheNameIndex) {
  CParamData data;
  ASSERT_TRUE(data.AddParam("Shared", "default", false));
  ASSERT_TRUE(data.NewAddParam("Group", "Shared", "grouped", false));
  ASSERT_TRUE(data.NewAddParam("Group", "Only", "1", false));

  const char* value = nullptr;
  ASSERT_TRUE(data.GetParam("Shared", &value));
  EXPECT_STREQ(value, "grouped") << "the name was last set in Group";
  ASSERT_TRUE(data.NewGetParam("Group", "Only", &value));
  EXPECT_STREQ(value, "1");
  ASSERT_TRUE(data.NewGetParam(nullptr, "Only", &value)) << "no section reads as GetParam";
  EXPECT_STREQ(value, "1");
  EXPECT_FALSE(data.NewGetParam("Other", "Only", &value));
  ASSERT_TRUE(data.NewGetParam("__defAult_sectIonNAMEbyXQBlim", "Shared", &value));
  EXPECT_STREQ(value, "default");

  ASSERT_TRUE(data.AddParam("Shared", "again", false));
  EXPECT_STREQ(data.CZVRunParam::GetParam("Group", "Shared"), "again") << "a plain add follows the name index";
}
