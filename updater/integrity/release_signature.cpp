// Release signatures: the file's strict reader and writer, the signed message, and Ed25519
// through Crypto++. Every byte of a signature file is foreign: it is read by hand against
// the one exact layout, and nothing in it is trusted before the signature verified.
#include "release_signature.h"

#include <cryptopp/sha.h>
#include <cryptopp/xed25519.h>

#include <cstdio>
#include <exception>

#include "trace.h"

namespace {

const char kHeaderLine[] = "[ZarvoReleaseSignature]";
const char kSerialKey[] = "Serial=";
const char kKeyIdKey[] = "KeyId=";
const char kSignatureKey[] = "Signature=";
const char kMessageFirstLine[] = "ZarvoReleaseSignature 1\n";
const char kHexDigits[] = "0123456789abcdef";
// 999999999999999999 has 18 digits.
const size_t kSerialDigitsMax = 18;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Exactly 2 * size hex digits into out.
bool ParseHex(const std::string& text, uint8_t* out, size_t size) {
  if (text.size() != 2 * size) return false;
  for (size_t i = 0; i < size; ++i) {
    const int high = HexValue(text[2 * i]);
    const int low = HexValue(text[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    out[i] = static_cast<uint8_t>(high << 4 | low);
  }
  return true;
}

std::string FormatHex(const uint8_t* data, size_t size) {
  std::string text;
  text.reserve(2 * size);
  for (size_t i = 0; i < size; ++i) {
    text += kHexDigits[data[i] >> 4];
    text += kHexDigits[data[i] & 0x0F];
  }
  return text;
}

bool ParseSerial(const std::string& text, uint64_t* serial) {
  if (text.empty() || text.size() > kSerialDigitsMax || text[0] == '0') return false;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  *serial = value;
  return true;
}

std::string FormatSerial(uint64_t serial) {
  char text[24];
  std::snprintf(text, sizeof(text), "%llu", static_cast<unsigned long long>(serial));
  return text;
}

std::string Sha256Hex(const std::string& data) {
  CryptoPP::SHA256 sha;
  uint8_t digest[CryptoPP::SHA256::DIGESTSIZE];
  sha.CalculateDigest(digest, reinterpret_cast<const CryptoPP::byte*>(data.data()), data.size());
  return FormatHex(digest, sizeof(digest));
}

// Splits text into lines ended by LF or CR LF; the last may lack its end. False for a bare
// CR, a NUL or any byte outside printable ASCII.
bool SplitLines(const std::string& text, std::vector<std::string>* lines) {
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      lines->push_back(line);
      line.clear();
    } else if (c == '\r') {
      if (i + 1 >= text.size() || text[i + 1] != '\n') return false;
    } else if (c < 0x20 || c > 0x7E) {
      return false;
    } else {
      line += static_cast<char>(c);
    }
  }
  if (!line.empty()) lines->push_back(line);
  return true;
}

// The value of "key=value" when line starts with key; false otherwise.
bool ValueOf(const std::string& line, const char* key, std::string* value) {
  const std::string prefix(key);
  if (line.compare(0, prefix.size(), prefix) != 0) return false;
  *value = line.substr(prefix.size());
  return true;
}

}  // namespace

const char* ReleaseVerdictName(ZVReleaseVerdict verdict) {
  switch (verdict) {
    case ZVReleaseVerdict::kAccepted:
      return "accepted";
    case ZVReleaseVerdict::kMalformed:
      return "malformed signature file";
    case ZVReleaseVerdict::kUnknownKey:
      return "signed by a key that is not among the accepted ones";
    case ZVReleaseVerdict::kBadSignature:
      return "signature does not match the script and hash list";
    case ZVReleaseVerdict::kOlderSerial:
      return "older than a release already accepted";
  }
  return "unknown";
}

bool DeriveReleaseSignatureUrl(const std::string& script_url, std::string* signature_url) {
  static constexpr char kFrom[] = ".htm";
  static constexpr char kTo[] = "_sign.htm";
  constexpr size_t kFromLength = sizeof(kFrom) - 1;
  const size_t first = script_url.find(kFrom);
  if (first == std::string::npos || script_url.find(kFrom, first + kFromLength) != std::string::npos) {
    return false;
  }
  *signature_url = script_url.substr(0, first) + kTo + script_url.substr(first + kFromLength);
  return true;
}

bool ParseReleaseSignature(const std::string& text, ZVReleaseSignature* out) {
  if (text.size() > kReleaseSignatureFileLimit) return false;
  std::vector<std::string> lines;
  if (!SplitLines(text, &lines) || lines.size() != 4 || lines[0] != kHeaderLine) return false;
  ZVReleaseSignature parsed;
  std::string serial, key_id, signature;
  if (!ValueOf(lines[1], kSerialKey, &serial) || !ParseSerial(serial, &parsed.serial)) return false;
  if (!ValueOf(lines[2], kKeyIdKey, &key_id) || !ParseHex(key_id, parsed.key_id.data(), parsed.key_id.size())) {
    return false;
  }
  if (!ValueOf(lines[3], kSignatureKey, &signature) ||
      !ParseHex(signature, parsed.signature.data(), parsed.signature.size())) {
    return false;
  }
  *out = parsed;
  return true;
}

std::string FormatReleaseSignature(const ZVReleaseSignature& signature) {
  return std::string(kHeaderLine) + "\r\n" + kSerialKey + FormatSerial(signature.serial) + "\r\n" + kKeyIdKey +
         FormatReleaseKeyId(signature.key_id) + "\r\n" + kSignatureKey +
         FormatHex(signature.signature.data(), signature.signature.size()) + "\r\n";
}

std::string ReleaseSignedMessage(uint64_t serial, const ZVReleaseKeyId& key_id, const std::string& script,
                                 const std::string& hash_list) {
  return std::string(kMessageFirstLine) + "serial " + FormatSerial(serial) + "\nkey " + FormatReleaseKeyId(key_id) +
         "\nscript " + Sha256Hex(script) + "\nhashlist " + Sha256Hex(hash_list) + "\n";
}

bool ParseReleasePublicKey(const std::string& hex, ZVReleasePublicKey* key) {
  ZVReleasePublicKey parsed;
  if (!ParseHex(hex, parsed.data(), parsed.size())) return false;
  *key = parsed;
  return true;
}

std::string FormatReleasePublicKey(const ZVReleasePublicKey& key) { return FormatHex(key.data(), key.size()); }

ZVReleaseKeyId ReleaseKeyIdOf(const ZVReleasePublicKey& key) {
  uint8_t digest[CryptoPP::SHA256::DIGESTSIZE];
  CryptoPP::SHA256().CalculateDigest(digest, key.data(), key.size());
  ZVReleaseKeyId id;
  for (size_t i = 0; i < id.size(); ++i) id[i] = digest[i];
  return id;
}

std::string FormatReleaseKeyId(const ZVReleaseKeyId& key_id) { return FormatHex(key_id.data(), key_id.size()); }

ZVReleaseVerdict VerifyRelease(const std::string& signature_file, const std::string& script,
                               const std::string& hash_list, const std::vector<ZVReleasePublicKey>& keys,
                               uint64_t highest_accepted_serial, uint64_t* serial) {
  if (serial != nullptr) *serial = 0;
  ZVReleaseSignature parsed;
  if (!ParseReleaseSignature(signature_file, &parsed)) return ZVReleaseVerdict::kMalformed;
  if (serial != nullptr) *serial = parsed.serial;

  const ZVReleasePublicKey* key = nullptr;
  for (const ZVReleasePublicKey& candidate : keys) {
    if (ReleaseKeyIdOf(candidate) == parsed.key_id) {
      key = &candidate;
      break;
    }
  }
  if (key == nullptr) return ZVReleaseVerdict::kUnknownKey;

  const std::string message = ReleaseSignedMessage(parsed.serial, parsed.key_id, script, hash_list);
  bool valid = false;
  try {
    CryptoPP::ed25519Verifier verifier(key->data());
    valid = verifier.VerifyMessage(reinterpret_cast<const CryptoPP::byte*>(message.data()), message.size(),
                                   parsed.signature.data(), parsed.signature.size());
  } catch (const std::exception& error) {
    ZVTrace("release signature check failed: %s", error.what());
    valid = false;
  }
  if (!valid) return ZVReleaseVerdict::kBadSignature;
  if (parsed.serial < highest_accepted_serial) return ZVReleaseVerdict::kOlderSerial;
  return ZVReleaseVerdict::kAccepted;
}

ZVReleasePublicKey ReleasePublicKeyOf(const ZVReleasePrivateKey& private_key) {
  CryptoPP::ed25519Signer signer(private_key.data());
  const auto& key = static_cast<const CryptoPP::ed25519PrivateKey&>(signer.GetPrivateKey());
  ZVReleasePublicKey public_key;
  const CryptoPP::byte* bytes = key.GetPublicKeyBytePtr();
  for (size_t i = 0; i < public_key.size(); ++i) public_key[i] = bytes[i];
  return public_key;
}

std::string SignRelease(const ZVReleasePrivateKey& private_key, uint64_t serial, const std::string& script,
                        const std::string& hash_list) {
  if (serial == 0 || serial > kReleaseSerialMax) return std::string();
  ZVReleaseSignature signature;
  signature.serial = serial;
  signature.key_id = ReleaseKeyIdOf(ReleasePublicKeyOf(private_key));
  const std::string message = ReleaseSignedMessage(serial, signature.key_id, script, hash_list);
  CryptoPP::ed25519Signer signer(private_key.data());
  // Ed25519 is deterministic: the generator is never asked for a byte.
  signer.SignMessage(CryptoPP::NullRNG(), reinterpret_cast<const CryptoPP::byte*>(message.data()), message.size(),
                     signature.signature.data());
  return FormatReleaseSignature(signature);
}
