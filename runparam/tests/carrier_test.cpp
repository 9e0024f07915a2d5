// The environment carrier and its encipherment, on this process's own environment.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "carrier_cipher.h"
#include "env_carrier.h"
#include "test_support.h"

using zvtest::EnvironmentNamesWithPrefix;
using zvtest::SetEnv;

namespace {

class EnvCarrierTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearAll(); }
  void TearDown() override { ClearAll(); }

  static void ClearAll() {
    for (const std::string& name : EnvironmentNamesWithPrefix("ZVRunEnv_")) SetEnv(name.c_str(), nullptr);
  }

  static std::string Loaded() {
    const uint32_t size = GetEnvCarrierSize();
    std::string buffer(size + 1, '#');
    uint32_t length = 0;
    if (!LoadEnvCarrier(buffer.data(), size + 1, &length)) return "<failed>";
    return buffer.substr(0, length);
  }
};

std::string Env(const char* name) { return zvtest::GetEnv(name); }

}  // namespace

TEST_F(EnvCarrierTest, ChunksOfAtMost15360Characters) {
  struct Case {
    size_t length;
    std::vector<size_t> chunks;
  } cases[] = {
      {1, {1}},
      {15360, {15360}},
      {15361, {15360, 1}},
      {40000, {15360, 15360, 9280}},
  };
  for (const Case& c : cases) {
    std::string text(c.length, 'a');
    for (size_t i = 0; i < text.size(); ++i) text[i] = "0123456789abcdef"[i % 16];
    ASSERT_TRUE(SetEnvCarrier(text.c_str()));
    std::string list;
    for (size_t n = 1; n <= c.chunks.size(); ++n) {
      const std::string name = "ZVRunEnv_DATA_" + std::to_string(n);
      EXPECT_EQ(Env(name.c_str()).size(), c.chunks[n - 1]) << c.length;
      list += (n > 1 ? "|" : "") + name;
    }
    EXPECT_EQ(Env("ZVRunEnv_ENUM"), list);
    EXPECT_EQ(Env("ZVRunEnv_VER"), "0");
    EXPECT_EQ(GetEnvCarrierSize(), c.length + c.chunks.size());
    EXPECT_EQ(Loaded(), text);

    EXPECT_TRUE(ClearEnvCarrier());
    EXPECT_TRUE(EnvironmentNamesWithPrefix("ZVRunEnv_").empty());
  }
}

// A text of so many chunks that their list would be too long to read back is refused with
// nothing set: a reader could neither load nor clear it.
TEST_F(EnvCarrierTest, TextWhoseListWouldBeUnreadableIsRefused) {
  const std::string text(859 * kEnvCarrierChunkSize + 1, 'a');  // 860 chunks
  EXPECT_FALSE(SetEnvCarrier(text.c_str()));
  EXPECT_TRUE(EnvironmentNamesWithPrefix("ZVRunEnv_").empty());
}

TEST_F(EnvCarrierTest, MissingChunkAddsNothing) {
  SetEnv("ZVRunEnv_DATA_1", "abc");
  SetEnv("ZVRunEnv_DATA_3", "def");
  SetEnv("ZVRunEnv_ENUM", "ZVRunEnv_DATA_1|ZVRunEnv_DATA_2|ZVRunEnv_DATA_3");
  EXPECT_EQ(GetEnvCarrierSize(), 8u);
  EXPECT_EQ(Loaded(), "abcdef");
}

// Found by the fuzzer: a buffer of exactly the reported size was refused when a listed
// chunk that does not exist came after it was filled.
TEST_F(EnvCarrierTest, MissingChunkAfterTheBufferIsFullAddsNothing) {
  SetEnv("ZVRunEnv_DATA_1", "abc");
  SetEnv("ZVRunEnv_ENUM", "ZVRunEnv_DATA_1|ZVRunEnv_DATA_2");
  ASSERT_EQ(GetEnvCarrierSize(), 4u);
  char exact[4];
  uint32_t length = 0;
  ASSERT_TRUE(LoadEnvCarrier(exact, sizeof(exact), &length));
  EXPECT_EQ(std::string(exact, length), "abc");
}

TEST_F(EnvCarrierTest, ForeignNamesInTheListAreNeitherReadNorRemoved) {
  const char* foreign[] = {"ZVTEST_KEEP", "ZVRunEnv_DATA_0", "ZVRunEnv_DATA_01", "ZVRunEnv_DATA_1x",
                           "ZVRunEnv_DATA_", "ZVRunEnv_DATAX_1", "ZVRunEnv_VERSION_2"};
  std::string list = "ZVRunEnv_DATA_1";
  for (const char* name : foreign) {
    SetEnv(name, "kept");
    list += std::string("|") + name;
  }
  list += "|ZVRunEnv_DATA_2";
  SetEnv("ZVRunEnv_DATA_1", "abc");
  SetEnv("ZVRunEnv_DATA_2", "def");
  SetEnv("ZVRunEnv_ENUM", list.c_str());
  SetEnv("ZVRunEnv_VER", "0");
  EXPECT_EQ(GetEnvCarrierSize(), 8u);
  EXPECT_EQ(Loaded(), "abcdef");

  EXPECT_TRUE(ClearEnvCarrier());
  for (const char* name : foreign) EXPECT_EQ(Env(name), "kept") << name;
  EXPECT_EQ(Env("ZVRunEnv_DATA_1"), "<unset>");
  EXPECT_EQ(Env("ZVRunEnv_DATA_2"), "<unset>");
  SetEnv("ZVTEST_KEEP", nullptr);
}

TEST_F(EnvCarrierTest, UnusableListMeansNoCarrier) {
  SetEnv("ZVRunEnv_DATA_1", "abc");
  EXPECT_EQ(GetEnvCarrierSize(), 0u);  // no list at all
  const std::string too_long(15360, 'x');
  SetEnv("ZVRunEnv_ENUM", too_long.c_str());
  EXPECT_EQ(GetEnvCarrierSize(), 0u);
  char buffer[16];
  EXPECT_FALSE(LoadEnvCarrier(buffer, sizeof(buffer), nullptr));
}

TEST_F(EnvCarrierTest, LoadFailsWhenAChunkDoesNotFit) {
  ASSERT_TRUE(SetEnvCarrier("0123456789"));
  char buffer[10];
  EXPECT_FALSE(LoadEnvCarrier(buffer, sizeof(buffer), nullptr));
  char exact[11];
  EXPECT_TRUE(LoadEnvCarrier(exact, sizeof(exact), nullptr));
}

TEST_F(EnvCarrierTest, EncipheredRoundTrip) {
  const std::string plain = "<<__defAult_sectIonNAMEbyXQBlim=>>;RunMode=1;";
  ASSERT_EQ(PutCarrierText("ZVKEY31000_0042", plain.c_str(), static_cast<uint32_t>(plain.size())), RPR_SUCCESS);
  EXPECT_EQ(Env("ZVRunEnv_DATA_1").size(), CarrierHexLength(static_cast<uint32_t>(plain.size())));
  EXPECT_EQ(Env("ZVRunEnv_DATA_1").find_first_not_of("0123456789abcdef"), std::string::npos);

  std::string out(plain.size() + 9, '#');
  ASSERT_EQ(TakeCarrierText("ZVKEY31000_0042", out.data(), static_cast<uint32_t>(out.size())), RPR_SUCCESS);
  EXPECT_EQ(std::string(out.c_str()), plain);

  EXPECT_EQ(TakeCarrierText("ZVKEY31000_0042", out.data(), 10), RPR_MODULE_TDES_NOTENOUGHBUFFER);
  ClearEnvCarrier();
  EXPECT_EQ(TakeCarrierText("ZVKEY31000_0042", out.data(), static_cast<uint32_t>(out.size())),
            RPR_API_ENVVAR_NOTEXISTS);
}

TEST_F(EnvCarrierTest, NonHexCarrierFailsToDecipher) {
  ASSERT_TRUE(SetEnvCarrier("not hex at all!!"));
  char out[64];
  EXPECT_EQ(TakeCarrierText("ZVKEY1_0001", out, sizeof(out)), RPR_MODULE_TDES_DECRYPT_FAIL);
}
