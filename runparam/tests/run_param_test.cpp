// CZVRunParam in one process: the registry, and LoadParams / RunProgram with explicit keys.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "carrier_cipher.h"
#include "env_carrier.h"
#include "run_param.h"
#include "test_support.h"

using zvtest::EnvironmentNamesWithPrefix;
using zvtest::EnvironmentSnapshot;
using zvtest::SetEnv;

namespace {

class RunParamTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearEnvCarrier(); }
  void TearDown() override { ClearEnvCarrier(); }
};

// Puts a carrier as a parent would, for the given parameter text.
void PutCarrier(const char* key, const std::string& text) {
  ASSERT_EQ(PutCarrierText(key, text.c_str(), static_cast<uint32_t>(text.size())), RPR_SUCCESS);
}

}  // namespace

TEST_F(RunParamTest, EveryObjectHasItsOwnSet) {
  CZVRunParam first, second;
  ASSERT_EQ(first.SetParam("RunMode", "1"), RPR_SUCCESS);
  ASSERT_EQ(second.SetParam("Section", "RunMode", "2"), RPR_SUCCESS);
  EXPECT_STREQ(first.GetParam("RunMode"), "1");
  EXPECT_STREQ(second.GetParam("RunMode"), "2");
  EXPECT_TRUE(first.HasParam("runmode"));
  EXPECT_EQ(first.GetParamCount(), 1u);
  EXPECT_STREQ(first.GetParamName(0), "RunMode");
  EXPECT_EQ(first.GetParamName(1), nullptr);
  EXPECT_EQ(first.RemoveParam("RunMode"), RPR_SUCCESS);
  EXPECT_FALSE(first.HasParam("RunMode"));
  EXPECT_EQ(first.SetParam("gone", nullptr), RPR_SUCCESS);
}

// The starter control lives in a separate apartment per browser tab, so objects are made,
// used and destroyed on several threads of one process at once.
TEST_F(RunParamTest, ObjectsOnSeveralThreadsKeepTheirOwnSets) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 20000;
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &wrong] {
      const std::string mine = std::to_string(t);
      for (int round = 0; round < kRounds; ++round) {
        CZVRunParam params;
        const char* read = params.SetParam("RunMode", mine.c_str()) == RPR_SUCCESS ? params.GetParam("RunMode")
                                                                                    : nullptr;
        if (read == nullptr || mine != read) ++wrong;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST_F(RunParamTest, LoadParamsReadsTheCarrierAndRemovesIt) {
  PutCarrier("ZVKEY1234_5678", "<<__defAult_sectIonNAMEbyXQBlim=>>;ProgName=A%3dB;RunMode=1;<<Extra=>>;Title=x;");
  CZVRunParam params;
  params.SetParam("Stale", "1");
  ASSERT_EQ(params.LoadParams("ZVKEY1234_5678", true), RPR_SUCCESS);
  EXPECT_STREQ(params.GetParam("ProgName"), "A=B");
  EXPECT_STREQ(params.GetParam("Extra", "Title"), "x");
  EXPECT_FALSE(params.HasParam("Stale"));
  EXPECT_TRUE(EnvironmentNamesWithPrefix("ZVRunEnv_").empty());
}

TEST_F(RunParamTest, LoadParamsCanLeaveTheCarrier) {
  PutCarrier("ZVKEY1234_5678", "a=1;");
  CZVRunParam params;
  ASSERT_EQ(params.LoadParams("ZVKEY1234_5678", false), RPR_SUCCESS);
  EXPECT_EQ(GetEnvCarrierSize(), CarrierHexLength(4) + 1);
}

TEST_F(RunParamTest, LoadParamsErrorsKeepTheCarrier) {
  CZVRunParam params;
  EXPECT_EQ(params.LoadParams("ZVKEY1234_5678"), RPR_API_ENVVAR_NOTEXISTS);

  // Under a wrong key the padding of the last block does not check out.
  PutCarrier("ZVKEY1234_5678", "<<S=>>;name=value;");
  EXPECT_EQ(params.LoadParams("ZVKEY9999_0000"), RPR_MODULE_TDES_DECRYPT_FAIL);
  EXPECT_GT(GetEnvCarrierSize(), 0u);

  PutCarrier("ZVKEY1234_5678", "<<S=>>;no equals sign");
  EXPECT_EQ(params.LoadParams("ZVKEY1234_5678"), RPR_MODULE_ENV_INVALID_FORMAT);
  EXPECT_GT(GetEnvCarrierSize(), 0u);
}

TEST_F(RunParamTest, FailedStartReportsAndRestoresTheEnvironment) {
  ASSERT_TRUE(SetEnvCarrier("0123abcd"));
  const auto before = EnvironmentSnapshot();
  CZVRunParam params;
  params.SetParam("RunMode", "1");
  int code = -1;
#ifdef _WIN32
  const char* missing = "C:\\no such folder\\missing.exe";
#else
  const char* missing = "/no/such/folder/missing";
#endif
  EXPECT_EQ(params.RunProgram(missing, &code), RPR_MODULE_PARAMDATA_RUNPROGRAM_FAIL);
  EXPECT_GE(code, 0);
  EXPECT_LE(code, 32);
  EXPECT_EQ(EnvironmentSnapshot(), before);
  EXPECT_EQ(params.RunProgram(nullptr), RPR_MODULE_INVALID_PARAM);
}

// Two tabs that start a game at once share the process's environment: neither may take the
// other's carrier for one to put back.
TEST_F(RunParamTest, StartsOnSeveralThreadsLeaveNoCarrierBehind) {
#ifdef _WIN32
  const char* missing = "C:\\no such folder\\missing.exe";
#else
  const char* missing = "/no/such/folder/missing";
#endif
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([missing, t] {
      CZVRunParam params;
      params.SetParam("RunMode", std::to_string(t).c_str());
      for (int round = 0; round < 300; ++round) params.RunProgram(missing);
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_TRUE(EnvironmentNamesWithPrefix("ZVRunEnv_").empty());
}
