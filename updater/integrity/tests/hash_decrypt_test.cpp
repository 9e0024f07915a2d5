#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "hash_decrypt.h"
#include "integrity_test_support.h"

namespace {

struct DecryptCase {
  const char* name;
  const char* enciphered;
  const char* key;
  const char* iv;
  bool deciphers;
  const char* plaintext_hex;
};

// Enciphered with openssl at build time (make_test_vectors.sh).
const DecryptCase kCases[] = {
#include "decrypt_cases.inc"
};

const DecryptCase& Case(const std::string& name) {
  for (const DecryptCase& c : kCases) {
    if (name == c.name) return c;
  }
  ADD_FAILURE() << "no case " << name;
  return kCases[0];
}

TEST(DecryptHashTest, DeciphersOpensslValuesAndRejectsBrokenOnes) {
  for (const DecryptCase& c : kCases) {
    zvtest::TraceCapture traces;
    std::string out = "stale";
    EXPECT_EQ(DecryptHash(c.enciphered, &out, c.key, c.iv), c.deciphers) << c.name;
    if (c.deciphers) {
      EXPECT_EQ(out, c.plaintext_hex) << c.name;
      EXPECT_TRUE(traces.lines().empty()) << c.name;
    } else {
      EXPECT_EQ(out, "") << c.name;
      // The failure is traced with the library's own message.
      ASSERT_EQ(traces.lines().size(), 1u) << c.name;
      EXPECT_FALSE(traces.lines()[0].empty()) << c.name;
    }
  }
}

TEST(DecryptHashTest, DefaultKeyAndVectorAreThePatchServersOnes) {
  EXPECT_STREQ(kDefaultHashKey, "key=M7c;Pd1&Xv3Q");
  EXPECT_STREQ(kDefaultHashIV, "iv%T8*wHb4Nq!s6Y");
  const DecryptCase& c = Case("digest");
  std::string out;
  ASSERT_TRUE(DecryptHash(c.enciphered, &out, kDefaultHashKey, kDefaultHashIV));
  EXPECT_EQ(out, c.plaintext_hex);
}

TEST(DecryptHashTest, SkipsLineBreaksAndSpacesInsideTheBase64Text) {
  const DecryptCase& c = Case("digest");
  std::string broken;
  for (const char* p = c.enciphered; *p != '\0'; ++p) {
    broken += *p;
    if ((p - c.enciphered) % 7 == 6) broken += "\r\n \t";
  }
  std::string out;
  ASSERT_TRUE(DecryptHash(broken, &out));
  EXPECT_EQ(out, c.plaintext_hex);
}

TEST(DecryptHashTest, ErrorMessagesNameTheFault) {
  const struct {
    const char* name;
    const char* message_part;
  } cases[] = {
      {"padding_zero", "padding"},
      {"padding_mixed", "padding"},
      {"ragged_31", "multiple of block size"},
      {"ragged_33", "multiple of block size"},
  };
  for (const auto& c : cases) {
    zvtest::TraceCapture traces;
    std::string out;
    EXPECT_FALSE(DecryptHash(Case(c.name).enciphered, &out)) << c.name;
    EXPECT_EQ(traces.Matching(c.message_part).size(), 1u) << c.name;
  }
}

TEST(DecryptHashTest, AnotherKeyOrVectorDoesNotGiveTheDigest) {
  const DecryptCase& c = Case("other_key");
  std::string out;
  // Under the default key the value either fails its padding check or gives other bytes.
  EXPECT_FALSE(DecryptHash(c.enciphered, &out) && out == c.plaintext_hex);
  EXPECT_FALSE(DecryptHash(c.enciphered, &out, c.key, kDefaultHashIV) && out == c.plaintext_hex);
}

TEST(DecryptHashTest, RefusesKeysAndVectorsOfTheWrongLength) {
  const DecryptCase& c = Case("digest");
  const struct {
    const char* key;
    const char* iv;
  } cases[] = {
      {"short key", nullptr},
      {"", nullptr},
      {"key=M7c;Pd1&Xv3Q!", nullptr},
      // A vector shorter than a block must not be read past its end.
      {nullptr, "iv%T8"},
      {nullptr, ""},
  };
  for (const auto& k : cases) {
    zvtest::TraceCapture traces;
    std::string out = "stale";
    EXPECT_FALSE(DecryptHash(c.enciphered, &out, k.key, k.iv)) << (k.key ? k.key : k.iv);
    EXPECT_EQ(out, "");
    EXPECT_EQ(traces.lines().size(), 1u);
  }
}

// Enciphering gives, byte for byte, what openssl gave for every case that deciphers (openssl
// wraps its Base64 text, EncryptHash writes it on one line).
TEST(EncryptHashTest, GivesOpensslsTextForEveryDecipherableCase) {
  for (const DecryptCase& c : kCases) {
    if (!c.deciphers) continue;
    std::string plain;
    const std::string hex = c.plaintext_hex;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) plain += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    std::string expected;
    for (const char* p = c.enciphered; *p != '\0'; ++p) {
      if (*p != '\n' && *p != '\r') expected += *p;
    }
    std::string out;
    ASSERT_TRUE(EncryptHash(plain, &out, c.key, c.iv)) << c.name;
    EXPECT_EQ(out, expected) << c.name;
  }
}

TEST(EncryptHashTest, RefusesKeysAndVectorsOfTheWrongLength) {
  for (const auto& k : {std::make_pair("short key", static_cast<const char*>(nullptr)),
                        std::make_pair(static_cast<const char*>(nullptr), "iv%T8")}) {
    zvtest::TraceCapture traces;
    std::string out = "stale";
    EXPECT_FALSE(EncryptHash("digest bytes", &out, k.first, k.second));
    EXPECT_EQ(out, "");
  }
}

}  // namespace
