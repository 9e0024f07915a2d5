// The file-bytes reader of version resources, over the libraries made from
// version_resources/*.rc (by the Windows build, or natively with mingw-w64), and over damaged
// files. On Windows it must agree with the system's reader (CFileVersionInfo).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "version_resource.h"

#ifdef _WIN32
#include "file_version_info.h"
#include "integrity_test_support.h"
#endif

namespace {

constexpr uint16_t kKorean = 0x0412;
constexpr uint16_t kEnglish = 0x0409;

std::string FixturePath(const std::string& name) {
#ifdef _WIN32
  return zvtest::OwnDirectory() + "verres_" + name + ".dll";
#else
  return std::string(ZV_VERSION_FIXTURE_DIR) + "verres_" + name + ".dll";
#endif
}

bool ReadFixture(const std::string& name, std::string* bytes) {
  std::ifstream in(FixturePath(name), std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

std::string Ascii(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

struct FixtureCase {
  const char* name;
  size_t translation_count;
  bool has_text;            // the update wizard reads a FileVersion text
  const char* korean_text;  // as read for a Korean user, spaces removed
  const char* english_text;
};

const FixtureCase kFixtures[] = {
    {"english_only", 1, true, "2.5.0.17", "2.5.0.17"},
    {"german_english", 2, true, "2.5.0.17", "2.5.0.17"},
    {"korean_english", 2, true, "2.5.0.17", "2.5.0.17"},
    {"neutral", 2, true, "2.5.0.17", "2.5.0.17"},
    {"spaced_version", 1, true, "1,0,2,3", "1,0,2,3"},
    {"no_string_table", 1, false, "", ""},
    {"no_translation", 0, false, "", ""},
};

class VersionResourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string bytes;
    if (!ReadFixture("english_only", &bytes)) GTEST_SKIP() << "no Windows test libraries (mingw-w64 missing)";
  }
};

TEST_F(VersionResourceTest, ReadsTheFixedBlockTranslationsAndTheTextTheUpdateWizardCompares) {
  for (const FixtureCase& c : kFixtures) {
    std::string bytes, error;
    ASSERT_TRUE(ReadFixture(c.name, &bytes)) << c.name;
    CVersionResource resource;
    ASSERT_TRUE(resource.ParseExecutable(bytes, &error)) << c.name << ": " << error;
    ASSERT_TRUE(resource.has_fixed()) << c.name;
    EXPECT_EQ(resource.fixed().file_version_ms, (2u << 16) | 5u) << c.name;
    EXPECT_EQ(resource.fixed().file_version_ls, 17u) << c.name;
    EXPECT_EQ(resource.translations().size(), c.translation_count) << c.name;
    std::u16string text;
    EXPECT_EQ(ReadWizardFileVersionText(resource, kKorean, &text), c.has_text) << c.name;
    EXPECT_EQ(Ascii(text), c.korean_text) << c.name;
    EXPECT_EQ(ReadWizardFileVersionText(resource, kEnglish, &text), c.has_text) << c.name;
    EXPECT_EQ(Ascii(text), c.english_text) << c.name;
  }
}

TEST_F(VersionResourceTest, KoreanTextsComeFromTheKoreanTable) {
  std::string bytes, error;
  ASSERT_TRUE(ReadFixture("korean_english", &bytes));
  CVersionResource resource;
  ASSERT_TRUE(resource.ParseExecutable(bytes, &error)) << error;
  std::u16string company;
  ASSERT_TRUE(resource.FindText(0x03B50412, "CompanyName", &company));
  EXPECT_EQ(company, u"자르보 테스트");
  ASSERT_TRUE(resource.FindText(0x04B00409, "companyname", &company));
  EXPECT_EQ(company, u"Zarvo Test Company en");
  EXPECT_FALSE(resource.FindText(0x03B50412, "Comments", &company));
  EXPECT_FALSE(resource.FindText(0x04B00407, "CompanyName", &company));
}

// Damaged files are refused or read without a read past their bytes (the sanitizer build
// watches the latter); none crashes.
TEST_F(VersionResourceTest, DamagedFilesAreRefusedOrReadWithinTheirBytes) {
  std::string good;
  ASSERT_TRUE(ReadFixture("korean_english", &good));
  auto with_u32 = [&](size_t offset, uint32_t value) {
    std::string bytes = good;
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>(value >> (8 * i));
    return bytes;
  };
  const uint32_t pe = static_cast<uint8_t>(good[0x3C]) | static_cast<uint8_t>(good[0x3D]) << 8;
  const struct {
    const char* name;
    std::string bytes;
  } refused[] = {
      {"empty", ""},
      {"text file", "This is not an executable, but it is long enough to have a header at 0x3C.....!"},
      {"headers only", good.substr(0, pe + 24)},
      {"PE offset past the end", with_u32(0x3C, 0x7FFFFFF0)},
      {"no PE signature", with_u32(pe, 0x12345678)},
      {"resource directory outside the sections", with_u32(pe + 24 + 96 + 16, 0x7FFF0000)},
      {"no resource directory", with_u32(pe + 24 + 96 + 20, 0)},
  };
  for (const auto& c : refused) {
    CVersionResource resource;
    std::string error;
    EXPECT_FALSE(resource.ParseExecutable(c.bytes, &error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
  // Every cut of the file, and every byte of the version block flipped: read or refused.
  for (size_t length = 0; length < good.size(); length += 61) {
    CVersionResource resource;
    std::string error;
    resource.ParseExecutable(good.substr(0, length), &error);
  }
  const size_t block = good.find(std::string("V\0S\0_\0V\0E\0R", 11));
  ASSERT_NE(block, std::string::npos);
  for (size_t at = block - 6; at < block + 900 && at < good.size(); ++at) {
    std::string bytes = good;
    bytes[at] = static_cast<char>(bytes[at] ^ 0xFF);
    CVersionResource resource;
    std::string error;
    resource.ParseExecutable(bytes, &error);
  }
}

#ifdef _WIN32
// The system's reader and this one read the same file version text on the test prefix's
// Korean system, for every library.
TEST_F(VersionResourceTest, AgreesWithTheSystemsReader) {
  for (const FixtureCase& c : kFixtures) {
    CFileVersionInfo system;
    ASSERT_TRUE(system.Create(FixturePath(c.name).c_str())) << c.name;
    std::string bytes, error;
    ASSERT_TRUE(ReadFixture(c.name, &bytes));
    CVersionResource resource;
    ASSERT_TRUE(resource.ParseExecutable(bytes, &error)) << c.name;
    std::u16string text;
    ReadWizardFileVersionText(resource, GetUserDefaultLangID(), &text);
    EXPECT_EQ(Ascii(text), system.GetFileVersion()) << c.name;
    EXPECT_EQ(resource.fixed().file_version_ls, system.GetFixedFileInfo().dwFileVersionLS) << c.name;
  }
}
#endif

}  // namespace
