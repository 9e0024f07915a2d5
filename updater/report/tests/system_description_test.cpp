#include "system_description.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

ZVSystemFacts Facts(uint32_t major, uint32_t minor, uint32_t build, const char* service_pack, bool is_64bit) {
  ZVSystemFacts facts;
  facts.major = major;
  facts.minor = minor;
  facts.build = build;
  facts.service_pack = service_pack;
  facts.is_64bit = is_64bit;
  return facts;
}

ZVSystemFacts WithRegistry(ZVSystemFacts facts, std::optional<std::string> product, std::optional<std::string> version,
                           std::optional<std::string> build_lab) {
  facts.product_name = std::move(product);
  facts.current_version = std::move(version);
  facts.build_lab = std::move(build_lab);
  return facts;
}

// The double-byte cases assume the Korean code page, as the update wizard's players have it.
bool KoreanCodePage() {
#ifdef _WIN32
  return GetACP() == 949;
#else
  return true;
#endif
}

TEST(SystemDescription, VersionPlacesComeFromTheRegistryOnlyAfterVersion61) {
  const struct {
    const char* what;
    ZVSystemFacts facts;
    const char* browser;
    int32_t avatar;
    const char* expected;
  } cases[] = {
      {"6.1 keeps the product and the numeric version, even with registry texts",
       WithRegistry(Facts(6, 1, 7601, "Service Pack 1", false), "Windows 7 Ultimate", "6.1", "7601.win7sp1_rtm"),
       "IE 8.0", 0, "Windows 6.1.7601_Service Pack 1(32) , Browser:IE 8.0 , Avatar Ver:0"},
      {"5.1 without registry texts", Facts(5, 1, 2600, "Service Pack 3", false), "IE 6.0", -1,
       "Windows 5.1.2600_Service Pack 3(32) , Browser:IE 6.0 , Avatar Ver:-1"},
      {"6.2 uses all three registry texts",
       WithRegistry(Facts(6, 2, 9200, "", true), "Windows 10 Pro", "6.3", "19041.vb_release.191206-1406"),
       "browser 10.0.1", 0,
       "Windows 10 Pro 6.3.19041.vb_release.191206-1406_(64) , Browser:browser 10.0.1 , Avatar Ver:0"},
      {"a text that could not be read leaves its default",
       WithRegistry(Facts(6, 2, 9200, "", true), "Windows 8", std::nullopt, std::nullopt), "IE 10.0", 3,
       "Windows 8 6.2.9200_(64) , Browser:IE 10.0 , Avatar Ver:3"},
      {"6.2 without registry texts", Facts(6, 2, 9200, "", false), "", 0,
       "Windows 6.2.9200_(32) , Browser: , Avatar Ver:0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatSystemDescription(c.facts, c.browser, c.avatar), c.expected) << c.what;
  }
}

TEST(SystemDescription, RegistryTextsAreForSystemsNewerThan61) {
  const struct {
    uint32_t major;
    uint32_t minor;
    bool expected;
  } cases[] = {
      {6, 1, false},
      {6, 0, false},
      {5, 11, false},
      {0, 61, false},
      {6, 2, true},
      {6, 3, true},
      {10, 0, true},
      {5, 12, true},
      {0, 62, true},
      // Ten times this major wraps to 4 in 32 bits.
      {429496730, 0, true},
      {0xFFFFFFFFu, 0xFFFFFFFFu, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UsesRegistryVersionTexts(c.major, c.minor), c.expected) << c.major << "." << c.minor;
  }
}

TEST(SystemDescription, LongTextIsCutTo254Bytes) {
  const ZVSystemFacts facts = Facts(6, 1, 7601, "Service Pack 1", false);
  const size_t fixed = FormatSystemDescription(facts, "", 0).size();  // all but the browser name
  ASSERT_LT(fixed, kMaxSystemDescriptionLength);
  const size_t fits = kMaxSystemDescriptionLength - fixed;

  EXPECT_EQ(FormatSystemDescription(facts, std::string(fits, 'b'), 0).size(), 254u) << "exactly 254 stays whole";
  const std::string cut = FormatSystemDescription(facts, std::string(fits + 1, 'b'), 0);
  EXPECT_EQ(cut, "Windows 6.1.7601_Service Pack 1(32) , Browser:" + std::string(fits + 1, 'b') + " , Avatar Ver:")
      << "255 bytes lose the last one";
  const std::string long_cut = FormatSystemDescription(facts, std::string(1000, 'b'), 0);
  EXPECT_EQ(long_cut, "Windows 6.1.7601_Service Pack 1(32) , Browser:" + std::string(254 - 46, 'b'));
  // A long registry text pushes the browser out too.
  const std::string from_registry =
      FormatSystemDescription(WithRegistry(Facts(6, 2, 9200, "", true), std::string(300, 'P'), "6.3", "x"), "IE", 0);
  EXPECT_EQ(from_registry, std::string(254, 'P'));
}

TEST(SystemDescription, CutNeverSplitsADoubleByteCharacter) {
  if (!KoreanCodePage()) GTEST_SKIP() << "needs the Korean ANSI code page (949)";
  const std::string korean = "\xC0\xCD\xBD\xBA";  // two double-byte characters
  const struct {
    const char* what;
    std::string text;
    size_t limit;
    std::string expected;
  } cases[] = {
      {"a character across the limit goes whole", "a" + korean, 2, "a"},
      {"a character ending at the limit stays", "a" + korean, 3, "a\xC0\xCD"},
      {"a trail byte at the limit is no lead byte", korean + "a", 4, korean},
      {"short text stays", korean, 10, korean},
      {"a lone lead byte at the end counts as one byte", std::string("ab\xC0"), 3, std::string("ab\xC0")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CutAtCharacterBoundary(c.text, c.limit), c.expected) << c.what;
  }
  // In the description: a Korean browser name whose character would straddle byte 254.
  const ZVSystemFacts facts = Facts(6, 1, 7601, "Service Pack 1", false);
  const size_t before_browser = std::string("Windows 6.1.7601_Service Pack 1(32) , Browser:").size();
  const std::string browser = std::string(kMaxSystemDescriptionLength - before_browser - 1, 'b') + korean;
  const std::string cut = FormatSystemDescription(facts, browser, 0);
  EXPECT_EQ(cut.size(), 253u);
  EXPECT_EQ(cut.back(), 'b');
}

}  // namespace
