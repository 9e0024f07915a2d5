#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "param_set.h"

namespace {

// Serialises through a buffer of exactly the reported size (plus the NUL).
std::string Serialized(const CZVRunParamSet& set) {
  const size_t size = set.GetSerializedSize();
  std::vector<char> buffer(size + 1, 'x');
  size_t written = 12345;
  EXPECT_EQ(set.Serialize(buffer.data(), buffer.size(), &written), RPR_SUCCESS);
  EXPECT_EQ(written, size);
  return std::string(buffer.data());
}

RunParamResult ParseText(CZVRunParamSet& set, const std::string& text) {
  std::vector<char> copy(text.begin(), text.end());
  copy.push_back('\0');
  return set.Parse(copy.data());
}

std::string ValueOf(const CZVRunParamSet& set, const char* section, const char* name) {
  const char* value = set.GetParam(section, name);
  return value != nullptr ? value : "<null>";
}

}  // namespace

TEST(ParamSetTest, WorkedExampleSerialisesToFivePiecesAndReadsBack) {
  CZVRunParamSet set;
  ASSERT_EQ(set.SetParam(nullptr, "RunMode", "1"), RPR_SUCCESS);
  ASSERT_EQ(set.SetParam(nullptr, "ProgName", "A=B;C"), RPR_SUCCESS);
  ASSERT_EQ(set.SetParam("Extra", "Title", "x%y"), RPR_SUCCESS);

  EXPECT_EQ(set.GetSerializedSize(), 87u);
  const std::string text = Serialized(set);
  EXPECT_EQ(text,
            "<<__defAult_sectIonNAMEbyXQBlim=>>;"
            "ProgName=A%3dB%3bC;"
            "RunMode=1;"
            "<<Extra=>>;"
            "Title=x%25y;");

  CZVRunParamSet back;
  ASSERT_EQ(ParseText(back, text), RPR_SUCCESS);
  EXPECT_EQ(ValueOf(back, kZVDefaultSectionName, "RunMode"), "1");
  EXPECT_EQ(ValueOf(back, kZVDefaultSectionName, "ProgName"), "A=B;C");
  EXPECT_EQ(ValueOf(back, "Extra", "Title"), "x%y");
  EXPECT_EQ(ValueOf(back, kZVDefaultSectionName, "Title"), "<null>");
  EXPECT_EQ(back.GetParamCount(), 3u);
}

TEST(ParamSetTest, EmptySetHasNoText) {
  CZVRunParamSet set;
  EXPECT_EQ(set.GetSerializedSize(), 0u);
  EXPECT_EQ(Serialized(set), "");
}

TEST(ParamSetTest, NamesIgnoreCaseAndSurroundingBlanks) {
  CZVRunParamSet set;
  ASSERT_EQ(set.SetParam(nullptr, "  RunMode ", "1"), RPR_SUCCESS);
  EXPECT_EQ(ValueOf(set, nullptr, "runmode"), "1");
  EXPECT_TRUE(set.HasParam(nullptr, "RUNMODE  "));

  ASSERT_EQ(set.SetParam(nullptr, "RUNMODE", "2"), RPR_SUCCESS);
  EXPECT_EQ(set.GetParamCount(), 1u);
  EXPECT_STREQ(set.GetParamName(0), "RunMode");  // the name as first given
  EXPECT_EQ(ValueOf(set, nullptr, "RunMode"), "2");
}

TEST(ParamSetTest, RefusesNamesThatCannotBeCarried) {
  struct Case {
    const char* section;
    const char* name;
  } cases[] = {
      {nullptr, ""}, {nullptr, "   "}, {nullptr, nullptr}, {"A=>>;B", "name"},
  };
  for (const Case& c : cases) {
    CZVRunParamSet set;
    EXPECT_EQ(set.SetParam(c.section, c.name, "v"), RPR_MODULE_INVALID_PARAM)
        << (c.section ? c.section : "-") << " / " << (c.name ? c.name : "(null)");
    EXPECT_EQ(set.GetParamCount(), 0u);
  }
}

TEST(ParamSetTest, InsertionOrderFollowsCreationAndRemoval) {
  CZVRunParamSet set;
  set.SetParam(nullptr, "b", "1");
  set.SetParam(nullptr, "a", "2");
  set.SetParam("S", "c", "3");
  set.SetParam(nullptr, "b", "changed");
  ASSERT_EQ(set.GetParamCount(), 3u);
  EXPECT_STREQ(set.GetParamName(0), "b");
  EXPECT_STREQ(set.GetParamName(1), "a");
  EXPECT_STREQ(set.GetParamName(2), "c");
  EXPECT_EQ(set.GetParamName(3), nullptr);

  EXPECT_EQ(set.RemoveParam(nullptr, "B"), RPR_SUCCESS);
  ASSERT_EQ(set.GetParamCount(), 2u);
  EXPECT_STREQ(set.GetParamName(0), "a");
  EXPECT_FALSE(set.HasParam(nullptr, "b"));
}

TEST(ParamSetTest, EmptyValueStaysInTheSetButIsNotWritten) {
  CZVRunParamSet set;
  ASSERT_EQ(set.SetParam(nullptr, "Empty", ""), RPR_SUCCESS);
  ASSERT_EQ(set.SetParam(nullptr, "Full", "1"), RPR_SUCCESS);
  EXPECT_TRUE(set.HasParam(nullptr, "Empty"));
  EXPECT_EQ(ValueOf(set, nullptr, "Empty"), "");
  EXPECT_EQ(Serialized(set), "<<__defAult_sectIonNAMEbyXQBlim=>>;Full=1;");
}

TEST(ParamSetTest, SectionsWithNothingWrittenAreLeftOut) {
  CZVRunParamSet set;
  set.SetParam("Alpha", "only_empty", "");
  set.RemoveParam("Beta", "never_set");
  set.SetParam("Gamma", "x", "1");
  EXPECT_EQ(Serialized(set), "<<Gamma=>>;x=1;");
  EXPECT_EQ(set.GetSerializedSize(), std::strlen("<<Gamma=>>;x=1;"));
}

TEST(ParamSetTest, ReaderAcceptsBareHeaders) {
  CZVRunParamSet set;
  ASSERT_EQ(ParseText(set, "<<A=>>;<<B=>>;x=1;<<C=>>;"), RPR_SUCCESS);
  EXPECT_EQ(ValueOf(set, "B", "x"), "1");
  EXPECT_EQ(set.GetParamCount(), 1u);
  EXPECT_EQ(ParseText(set, "<<A=>>;"), RPR_SUCCESS);
  EXPECT_EQ(set.GetParamCount(), 0u);
}

TEST(ParamSetTest, RemovingAnUnknownParameterCreatesItsSection) {
  CZVRunParamSet set;
  EXPECT_EQ(set.RemoveParam("S", "x"), RPR_SUCCESS);
  // The name now belongs to S, so a later write without a section lands there.
  ASSERT_EQ(set.SetParam(nullptr, "x", "1"), RPR_SUCCESS);
  EXPECT_EQ(Serialized(set), "<<S=>>;x=1;");
}

TEST(ParamSetTest, NameWithoutSectionFollowsTheSectionItWasSetIn) {
  CZVRunParamSet set;
  ASSERT_EQ(set.SetParam("S", "Key", "1"), RPR_SUCCESS);
  EXPECT_EQ(ValueOf(set, nullptr, "Key"), "1");
  ASSERT_EQ(set.SetParam(nullptr, "Key", "2"), RPR_SUCCESS);
  EXPECT_EQ(ValueOf(set, "S", "Key"), "2");
  EXPECT_EQ(Serialized(set), "<<S=>>;Key=2;");
}

// Found by the fuzzer: a name read with escapes or blanks was indexed as written, so asking
// for it without its section looked in the default section and missed it.
TEST(ParamSetTest, NameReadFromTheTextIsFoundWithoutItsSection) {
  struct Case {
    const char* text;
    const char* name;
    const char* rewritten;  // after setting the name to "2" without a section
  } cases[] = {
      {"<<S=>>;a%3db=1;", "a=b", "<<S=>>;a%3db=2;"},
      {"<<S=>>;x%3b%25=1;", "x;%", "<<S=>>;x%3b%25=2;"},
      {"<<S=>>;%3cn=1;", "<n", "<<S=>>;%3cn=2;"},
      {"<<S=>>;trail  =1;", "trail", "<<S=>>;trail=2;"},
  };
  for (const Case& c : cases) {
    CZVRunParamSet set;
    ASSERT_EQ(ParseText(set, c.text), RPR_SUCCESS) << c.text;
    EXPECT_EQ(ValueOf(set, nullptr, c.name), "1") << c.text;
    ASSERT_EQ(set.SetParam(nullptr, c.name, "2"), RPR_SUCCESS);
    EXPECT_EQ(Serialized(set), c.rewritten);
  }
}

TEST(ParamSetTest, SectionsSortCaseInsensitivelyAroundTheDefault) {
  CZVRunParamSet set;
  set.SetParam("beta", "b", "1");
  set.SetParam(nullptr, "d", "1");
  set.SetParam("Alpha", "a", "1");
  set.SetParam("9th", "n", "1");
  EXPECT_EQ(Serialized(set), "<<9th=>>;n=1;<<__defAult_sectIonNAMEbyXQBlim=>>;d=1;<<Alpha=>>;a=1;<<beta=>>;b=1;");
}

TEST(ParamSetTest, ValuesSurviveTheTextForm) {
  const char* values[] = {
      "%", "=", ";", "a%3db", "100%", "%zz", "<<x=>>;", "  lead and trail  ", "\xC7\xD1\xB1\xDB;=%", "%%%",
  };
  for (const char* value : values) {
    CZVRunParamSet set;
    ASSERT_EQ(set.SetParam("Sec", "Name=;%", value), RPR_SUCCESS);
    CZVRunParamSet back;
    ASSERT_EQ(ParseText(back, Serialized(set)), RPR_SUCCESS) << value;
    EXPECT_EQ(ValueOf(back, "Sec", "Name=;%"), value);
  }
}

TEST(ParamSetTest, NamesThatBeginLikeAHeaderAreCarried) {
  const char* names[] = {"<<Hidden", "<", "<x", " <<Blanks", "<<S=>>;"};
  for (const char* name : names) {
    CZVRunParamSet set;
    ASSERT_EQ(set.SetParam("Sec", name, "v"), RPR_SUCCESS) << name;
    ASSERT_EQ(set.SetParam("Sec", "after", "w"), RPR_SUCCESS);
    const std::string text = Serialized(set);
    EXPECT_EQ(text.find(";<"), std::string::npos) << text;
    CZVRunParamSet back;
    ASSERT_EQ(ParseText(back, text), RPR_SUCCESS) << text;
    EXPECT_EQ(ValueOf(back, "Sec", name), "v") << text;
    EXPECT_EQ(ValueOf(back, "Sec", "after"), "w") << text;
    EXPECT_EQ(back.GetParamCount(), 2u) << text;
  }
}

// Text from another writer, read and sent on: what the next reader gets is what this one got.
TEST(ParamSetTest, ForeignTextSurvivesBeingSentOn) {
  struct Case {
    const char* text;
    const char* section;  // where the tricky parameter lands
    const char* name;
    const char* value;
  } cases[] = {
      {"%3c%3cx=1;", kZVDefaultSectionName, "<<x", "1"},
      {"%3C%3CX=1;keep=2;", kZVDefaultSectionName, "<<X", "1"},
      {"<<S=>>;%3c%3cy=2;z=3;", "S", "<<y", "2"},
      {"<<S=>>;%3c<y=%3c%3cv;", "S", "<<y", "<<v"},
      {"  %3c%3c  =x;", kZVDefaultSectionName, "<<", "x"},
      {"<a=1;", kZVDefaultSectionName, "<a", "1"},
      {"a%3d%3b%25=%3d;", kZVDefaultSectionName, "a=;%", "="},
      {"<<S=>>;%3c%3cT=%3e>;", "S", "<<T", ">>"},
  };
  for (const Case& c : cases) {
    CZVRunParamSet first;
    ASSERT_EQ(ParseText(first, c.text), RPR_SUCCESS) << c.text;
    EXPECT_EQ(ValueOf(first, c.section, c.name), c.value) << c.text;
    const std::string sent = Serialized(first);

    CZVRunParamSet second;
    ASSERT_EQ(ParseText(second, sent), RPR_SUCCESS) << c.text << " sent on as " << sent;
    EXPECT_EQ(ValueOf(second, c.section, c.name), c.value) << sent;
    EXPECT_EQ(second.GetParamCount(), first.GetParamCount()) << sent;
    EXPECT_EQ(Serialized(second), sent);
  }
}

TEST(ParamSetTest, ReaderHandlesLooseText) {
  CZVRunParamSet set;
  ASSERT_EQ(ParseText(set, "  first=1;<<S=>>;a=%zz%4;last=no end"), RPR_SUCCESS);
  EXPECT_EQ(ValueOf(set, kZVDefaultSectionName, "first"), "1");
  EXPECT_EQ(ValueOf(set, "S", "a"), "%zz%4");
  EXPECT_EQ(ValueOf(set, "S", "last"), "no end");

  ASSERT_EQ(ParseText(set, "empty=;"), RPR_SUCCESS);
  EXPECT_TRUE(set.HasParam(nullptr, "empty"));
  EXPECT_EQ(set.GetParam(nullptr, "empty"), nullptr);
}

TEST(ParamSetTest, ReaderRefusesMalformedText) {
  struct Case {
    const char* text;
    RunParamResult expected;
    unsigned kept;
  } cases[] = {
      {"<<abc", RPR_MODULE_ENV_INVALID_FORMAT, 0},
      {"<<S=>>;noequals", RPR_MODULE_ENV_INVALID_FORMAT, 0},
      {"<<S=>>;a=1;b", RPR_MODULE_ENV_INVALID_FORMAT, 1},
      {"a=1; =2;", RPR_MODULE_INVALID_PARAM, 1},
  };
  for (const Case& c : cases) {
    CZVRunParamSet set;
    set.SetParam(nullptr, "stale", "gone after parse");
    EXPECT_EQ(ParseText(set, c.text), c.expected) << c.text;
    EXPECT_EQ(set.GetParamCount(), c.kept) << c.text;
    EXPECT_FALSE(set.HasParam(nullptr, "stale"));
  }
}

TEST(ParamSetTest, SerialiseStopsAtTheBufferEnd) {
  CZVRunParamSet set;
  set.SetParam("S", "name", "value;");  // "<<S=>>;" then "name=value%3b;"
  const size_t size = set.GetSerializedSize();
  ASSERT_EQ(size, 7u + 14u);
  struct Case {
    size_t capacity;
    RunParamResult expected;
  } cases[] = {{3, RPR_MODULE_PARAMDATA_NOTENOUGHBUFFER},
               {10, RPR_MODULE_PARAMDATA_GETESCAPEDDATA_FAIL},
               {size, RPR_MODULE_PARAMDATA_NOTENOUGHBUFFER},
               {size + 1, RPR_SUCCESS}};
  for (const Case& c : cases) {
    std::vector<char> buffer(c.capacity + 8, '#');
    EXPECT_EQ(set.Serialize(buffer.data(), c.capacity, nullptr), c.expected) << c.capacity;
    for (size_t i = c.capacity; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], '#') << "overrun at " << i;
  }
}
