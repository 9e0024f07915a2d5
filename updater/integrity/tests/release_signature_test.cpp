// Release signatures against openssl's: signatures made by openssl verify here, ours are
// openssl's byte for byte and verify with `openssl pkeyutl`; every changed byte, other key,
// broken file and older serial is refused with its own verdict.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "release_signature.h"
#include "test_files.h"

namespace {

struct VectorKey {
  const char* name;
  const char* seed;
  const char* public_key;
  const char* key_id;
};

const VectorKey kKeys[] = {
#include "release_keys.inc"
};

const VectorKey& Key(const std::string& name) {
  for (const VectorKey& key : kKeys) {
    if (name == key.name) return key;
  }
  ADD_FAILURE() << "no key " << name;
  return kKeys[0];
}

ZVReleasePublicKey PublicKey(const std::string& name) {
  ZVReleasePublicKey key = {};
  EXPECT_TRUE(ParseReleasePublicKey(Key(name).public_key, &key));
  return key;
}

ZVReleasePrivateKey PrivateKey(const std::string& name) {
  ZVReleasePrivateKey key = {};
  const std::string seed = Key(name).seed;
  for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(std::stoi(seed.substr(2 * i, 2), nullptr, 16));
  return key;
}

std::string Sample(const std::string& name) {
  std::string content;
  EXPECT_TRUE(zvtest::ReadFile(zvtest::OwnDirectory() + "integrity_samples/" + name, &content)) << name;
  return content;
}

class ReleaseSignatureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    script_ = Sample("release_script.htm");
    hash_list_ = Sample("release_hash.htm");
    signature_ = Sample("release_sign.htm");
    ASSERT_FALSE(script_.empty());
    ASSERT_FALSE(hash_list_.empty());
  }

  ZVReleaseVerdict Verify(const std::string& signature, const std::string& script, const std::string& hash_list,
                          const std::vector<std::string>& key_names, uint64_t highest = 0, uint64_t* serial = nullptr) {
    std::vector<ZVReleasePublicKey> keys;
    for (const std::string& name : key_names) keys.push_back(PublicKey(name));
    return VerifyRelease(signature, script, hash_list, keys, highest, serial);
  }

  std::string script_, hash_list_, signature_;  // signed by openssl with "first", serial 7
};

TEST_F(ReleaseSignatureTest, OpensslSignatureVerifiesWithAnyBuiltInSetThatHoldsItsKey) {
  const struct {
    std::vector<std::string> keys;
    ZVReleaseVerdict verdict;
  } cases[] = {
      {{"first"}, ZVReleaseVerdict::kAccepted},
      // Rotation: the new key beside the old one, in either order.
      {{"second", "first"}, ZVReleaseVerdict::kAccepted},
      {{"first", "second"}, ZVReleaseVerdict::kAccepted},
      // The old key retired.
      {{"second"}, ZVReleaseVerdict::kUnknownKey},
      {{}, ZVReleaseVerdict::kUnknownKey},
  };
  for (const auto& c : cases) {
    uint64_t serial = 0;
    EXPECT_EQ(Verify(signature_, script_, hash_list_, c.keys, 0, &serial), c.verdict) << c.keys.size();
    EXPECT_EQ(serial, 7u);
  }
}

TEST_F(ReleaseSignatureTest, OurSignatureIsOpensslsByteForByte) {
  // Ed25519 signatures are deterministic, so the same key, serial and bytes give openssl's file
  // apart from its line ends, which are CR LF on both sides.
  EXPECT_EQ(SignRelease(PrivateKey("first"), 7, script_, hash_list_), signature_);
  for (const VectorKey& key : kKeys) {
    EXPECT_EQ(FormatReleasePublicKey(ReleasePublicKeyOf(PrivateKey(key.name))), key.public_key) << key.name;
    EXPECT_EQ(FormatReleaseKeyId(ReleaseKeyIdOf(PublicKey(key.name))), key.key_id) << key.name;
  }
}

TEST_F(ReleaseSignatureTest, EveryChangedByteOfWhatIsSignedIsRefused) {
  const auto changed = [](std::string text, size_t at) {
    text[at] = static_cast<char>(text[at] ^ 0x01);
    return text;
  };
  const std::string other_id = FormatReleaseKeyId(ReleaseKeyIdOf(PublicKey("second")));
  std::string other_key_id = signature_;
  other_key_id.replace(other_key_id.find("KeyId=") + 6, 16, other_id);
  std::string later_serial = signature_;
  later_serial.replace(later_serial.find("Serial=7"), 8, "Serial=8");
  std::string flipped_signature = signature_;
  const size_t last_digit = flipped_signature.size() - 3;
  flipped_signature[last_digit] = flipped_signature[last_digit] == '0' ? '1' : '0';

  const struct {
    const char* label;
    std::string signature, script, hash_list;
  } cases[] = {
      {"script first byte", signature_, changed(script_, 0), hash_list_},
      {"script Korean byte", signature_, changed(script_, script_.find('\xc0')), hash_list_},
      {"script last byte", signature_, changed(script_, script_.size() - 1), hash_list_},
      {"script one byte longer", signature_, script_ + " ", hash_list_},
      {"script one byte shorter", signature_, script_.substr(0, script_.size() - 1), hash_list_},
      {"hash list middle byte", signature_, script_, changed(hash_list_, hash_list_.size() / 2)},
      {"hash list empty", signature_, script_, ""},
      {"script and hash list swapped", signature_, hash_list_, script_},
      {"serial raised in the file", later_serial, script_, hash_list_},
      {"key id of another built-in key", other_key_id, script_, hash_list_},
      {"signature's last byte", flipped_signature, script_, hash_list_},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Verify(c.signature, c.script, c.hash_list, {"first", "second"}), ZVReleaseVerdict::kBadSignature)
        << c.label;
  }
}

TEST_F(ReleaseSignatureTest, SignatureOfAnotherKeyIsRefused) {
  const std::string stranger = SignRelease(PrivateKey("stranger"), 7, script_, hash_list_);
  EXPECT_EQ(Verify(stranger, script_, hash_list_, {"first", "second"}), ZVReleaseVerdict::kUnknownKey);
  EXPECT_EQ(Verify(stranger, script_, hash_list_, {"stranger"}), ZVReleaseVerdict::kAccepted);

  // The stranger's signature under the built-in key's id: the id is only a hint.
  std::string disguised = stranger;
  disguised.replace(disguised.find("KeyId=") + 6, 16, Key("first").key_id);
  EXPECT_EQ(Verify(disguised, script_, hash_list_, {"first"}), ZVReleaseVerdict::kBadSignature);
}

TEST_F(ReleaseSignatureTest, SerialMayRepeatButNeverGoBack) {
  const struct {
    uint64_t serial;
    uint64_t highest_accepted;
    ZVReleaseVerdict verdict;
  } cases[] = {
      {7, 0, ZVReleaseVerdict::kAccepted},
      {7, 6, ZVReleaseVerdict::kAccepted},
      {7, 7, ZVReleaseVerdict::kAccepted},  // the same release fetched again
      {7, 8, ZVReleaseVerdict::kOlderSerial},
      {1, kReleaseSerialMax, ZVReleaseVerdict::kOlderSerial},
      {kReleaseSerialMax, kReleaseSerialMax, ZVReleaseVerdict::kAccepted},
      {1, 0, ZVReleaseVerdict::kAccepted},
  };
  for (const auto& c : cases) {
    const std::string file = SignRelease(PrivateKey("second"), c.serial, script_, hash_list_);
    uint64_t serial = 0;
    EXPECT_EQ(Verify(file, script_, hash_list_, {"second"}, c.highest_accepted, &serial), c.verdict)
        << c.serial << " after " << c.highest_accepted;
    EXPECT_EQ(serial, c.serial);
  }
  EXPECT_EQ(SignRelease(PrivateKey("second"), 0, script_, hash_list_), "");
  EXPECT_EQ(SignRelease(PrivateKey("second"), kReleaseSerialMax + 1, script_, hash_list_), "");
}

TEST_F(ReleaseSignatureTest, BrokenFilesAreRefusedAndGoodVariantsRead) {
  const std::string id = Key("first").key_id;
  const std::string signature_hex = signature_.substr(signature_.find("Signature=") + 10, 128);
  const auto file = [&](const std::string& serial, const std::string& key_id, const std::string& signature,
                        const std::string& end) {
    return "[ZarvoReleaseSignature]" + end + "Serial=" + serial + end + "KeyId=" + key_id + end +
           "Signature=" + signature + end;
  };
  const std::string good = file("7", id, signature_hex, "\r\n");
  auto upper = [](std::string text) {
    for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'f' ? c - 'a' + 'A' : c);
    return text;
  };
  ASSERT_EQ(good, signature_);

  const struct {
    const char* label;
    std::string text;
    bool reads;
  } cases[] = {
      {"as openssl's script writes it", good, true},
      {"LF line ends", file("7", id, signature_hex, "\n"), true},
      {"no end after the last line", good.substr(0, good.size() - 2), true},
      {"upper-case hex", file("7", upper(id), upper(signature_hex), "\r\n"), true},
      {"empty", "", false},
      {"header alone", "[ZarvoReleaseSignature]\r\n", false},
      {"another header", "[ZarvoReleaseSign]" + good.substr(good.find("\r\n")), false},
      {"byte order mark", "\xEF\xBB\xBF" + good, false},
      {"blank line at the end", good + "\r\n", false},
      {"blank line in between", "[ZarvoReleaseSignature]\r\n\r\n" + good.substr(good.find("Serial")), false},
      {"a fifth line", good + "Comment=x\r\n", false},
      {"lines swapped", "[ZarvoReleaseSignature]\r\nKeyId=" + id + "\r\nSerial=7\r\nSignature=" + signature_hex, false},
      {"lower-case key name", "[ZarvoReleaseSignature]\r\nserial=7" + good.substr(good.find("\r\nKeyId")), false},
      {"blank before the value", file(" 7", id, signature_hex, "\r\n"), false},
      {"blank after the value", file("7 ", id, signature_hex, "\r\n"), false},
      {"serial zero", file("0", id, signature_hex, "\r\n"), false},
      {"serial with a leading zero", file("07", id, signature_hex, "\r\n"), false},
      {"serial with a sign", file("+7", id, signature_hex, "\r\n"), false},
      {"serial of 19 digits", file("1000000000000000000", id, signature_hex, "\r\n"), false},
      {"serial past 64 bits", file("18446744073709551623", id, signature_hex, "\r\n"), false},
      {"serial empty", file("", id, signature_hex, "\r\n"), false},
      {"key id of 15 digits", file("7", id.substr(1), signature_hex, "\r\n"), false},
      {"key id of 17 digits", file("7", id + "0", signature_hex, "\r\n"), false},
      {"key id not hex", file("7", "g" + id.substr(1), signature_hex, "\r\n"), false},
      {"signature of 127 digits", file("7", id, signature_hex.substr(1), "\r\n"), false},
      {"signature of 130 digits", file("7", id, signature_hex + "00", "\r\n"), false},
      {"signature as Base64", file("7", id, std::string(86, 'A') + "==", "\r\n"), false},
      {"bare CR", file("7", id, signature_hex, "\r"), false},
      {"NUL in the serial", file(std::string("7\0", 2), id, signature_hex, "\r\n"), false},
      {"CP949 text", file("7", id, signature_hex, "\r\n") + "\xc0\xda", false},
      {"past the size limit", good + std::string(kReleaseSignatureFileLimit, '\n'), false},
      {"HTML error page", "<html><body>404 Not Found</body></html>\r\n", false},
  };
  for (const auto& c : cases) {
    ZVReleaseSignature parsed;
    parsed.serial = 12345;
    EXPECT_EQ(ParseReleaseSignature(c.text, &parsed), c.reads) << c.label;
    EXPECT_EQ(parsed.serial, c.reads ? 7u : 12345u) << c.label << ": untouched when refused";
    uint64_t serial = 99;
    EXPECT_EQ(Verify(c.text, script_, hash_list_, {"first"}, 0, &serial),
              c.reads ? ZVReleaseVerdict::kAccepted : ZVReleaseVerdict::kMalformed)
        << c.label;
    EXPECT_EQ(serial, c.reads ? 7u : 0u) << c.label;
  }
}

TEST(ReleaseSignatureFormatTest, UrlNextToTheScript) {
  const struct {
    const char* script;
    const char* expected;  // null: refused
  } cases[] = {
      {"http://patch.example:30109/Zarvo/ZVUpdate.htm", "http://patch.example:30109/Zarvo/ZVUpdate_sign.htm"},
      {"http://patch.example/list.html", "http://patch.example/list_sign.html"},
      {"http://patch.example/list.htm?v=1", "http://patch.example/list_sign.htm?v=1"},
      {"http://patch.example/a.htm/list.htm", nullptr},
      {"http://patch.example/list.asp", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    std::string url = "unchanged";
    EXPECT_EQ(DeriveReleaseSignatureUrl(c.script, &url), c.expected != nullptr) << c.script;
    EXPECT_EQ(url, c.expected != nullptr ? c.expected : "unchanged") << c.script;
  }
}

TEST(ReleaseSignatureFormatTest, PublicKeysAreSixtyFourHexDigits) {
  const std::string good = kKeys[0].public_key;
  const struct {
    std::string text;
    bool reads;
  } cases[] = {
      {good, true},
      {"B92D221522935BA9E0CCD3652DD0703C26E97BA68609729D70EE354FF2226B08", true},
      {good.substr(2), false},
      {good + "00", false},
      {" " + good.substr(1), false},
      {"0x" + good.substr(2), false},
      {"", false},
  };
  for (const auto& c : cases) {
    ZVReleasePublicKey key = {};
    EXPECT_EQ(ParseReleasePublicKey(c.text, &key), c.reads) << c.text;
    if (c.reads) {
      EXPECT_EQ(FormatReleasePublicKey(key), good);
    }
  }
}

TEST(ReleaseSignatureFormatTest, SignedMessageIsTheTextAShellScriptPrints) {
  ZVReleaseKeyId id = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
  // SHA-256 of "abc" and of the empty text.
  EXPECT_EQ(ReleaseSignedMessage(42, id, "abc", ""),
            "ZarvoReleaseSignature 1\nserial 42\nkey 0123456789abcdef\n"
            "script ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\n"
            "hashlist e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855\n");
}

#ifndef _WIN32
// The other direction with openssl itself: a signature made here, over other bytes and a
// serial openssl never saw, verifies with `openssl pkeyutl -verify -rawin`, and a changed
// message does not.
TEST_F(ReleaseSignatureTest, OurSignatureVerifiesWithOpenssl) {
  const std::string folder = zvtest::UniqueTempPath("_release");
  ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
  const std::string private_pem = zvtest::OwnDirectory() + "integrity_samples/release_second.pem";
  const std::string public_pem = folder + "/public.pem";
  ASSERT_EQ(std::system(("openssl pkey -in '" + private_pem + "' -pubout -out '" + public_pem + "'").c_str()), 0);

  const std::string script = script_ + "WizardFile http://cdn.example/Common/a.zip\r\n";
  const uint64_t serial = 123456789012ull;
  const std::string file = SignRelease(PrivateKey("second"), serial, script, hash_list_);
  ZVReleaseSignature parsed;
  ASSERT_TRUE(ParseReleaseSignature(file, &parsed));
  const std::string message = ReleaseSignedMessage(serial, parsed.key_id, script, hash_list_);
  ASSERT_TRUE(zvtest::WriteFile(folder + "/signature.bin",
                                std::string(parsed.signature.begin(), parsed.signature.end())));

  const struct {
    std::string message;
    int status;
  } cases[] = {{message, 0}, {message + "\n", 1}};
  for (const auto& c : cases) {
    ASSERT_TRUE(zvtest::WriteFile(folder + "/message.txt", c.message));
    const std::string command = "openssl pkeyutl -verify -pubin -inkey '" + public_pem + "' -rawin -in '" + folder +
                                "/message.txt' -sigfile '" + folder + "/signature.bin' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_EQ(status == 0 ? 0 : 1, c.status) << command;
  }
  std::system(("rm -rf '" + folder + "'").c_str());
}
#endif

}  // namespace
