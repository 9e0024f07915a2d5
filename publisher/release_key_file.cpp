// Release key files (release_key_file.h): PEM by hand around one fixed DER layout, Base64 and
// randomness from Crypto++, and a file created exclusively with its owner's rights alone.
#include "release_key_file.h"

#include <cryptopp/base64.h>
#include <cryptopp/filters.h>
#include <cryptopp/osrng.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>

#include "publish_files.h"

namespace {

const char kBegin[] = "-----BEGIN PRIVATE KEY-----";
const char kEnd[] = "-----END PRIVATE KEY-----";
// PKCS #8: version 0, algorithm 1.3.101.112 (Ed25519), the seed as an OCTET STRING.
const uint8_t kDerPrefix[] = {0x30, 0x2e, 0x02, 0x01, 0x00, 0x30, 0x05, 0x06, 0x03, 0x2b,
                              0x65, 0x70, 0x04, 0x22, 0x04, 0x20};
const int64_t kKeyFileLimit = 4096;

}  // namespace

bool GenerateReleaseKey(ZVReleasePrivateKey* key, std::string* error) {
  try {
    CryptoPP::AutoSeededRandomPool random;
    random.GenerateBlock(key->data(), key->size());
  } catch (const std::exception& failure) {
    *error = std::string("no random source: ") + failure.what();
    return false;
  }
  return true;
}

std::string FormatReleaseKeyFile(const ZVReleasePrivateKey& key) {
  std::string der(reinterpret_cast<const char*>(kDerPrefix), sizeof(kDerPrefix));
  der.append(reinterpret_cast<const char*>(key.data()), key.size());
  std::string base64;
  CryptoPP::StringSource(der, true, new CryptoPP::Base64Encoder(new CryptoPP::StringSink(base64), true, 64));
  return std::string(kBegin) + "\n" + base64 + kEnd + "\n";
}

bool ParseReleaseKeyFile(const std::string& text, ZVReleasePrivateKey* key, std::string* error) {
  const size_t begin = text.find(kBegin);
  const size_t end = text.find(kEnd);
  if (begin == std::string::npos || end == std::string::npos || end < begin) {
    *error = "not a PEM private key file (no \"" + std::string(kBegin) + "\" block)";
    return false;
  }
  const std::string body = text.substr(begin + sizeof(kBegin) - 1, end - begin - (sizeof(kBegin) - 1));
  for (char c : body) {
    const bool base64 = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                        c == '/' || c == '=' || c == '\r' || c == '\n' || c == ' ' || c == '\t';
    if (!base64) {
      *error = "the key file's body is not Base64 (an encrypted key? write it without a pass phrase)";
      return false;
    }
  }
  std::string der;
  CryptoPP::StringSource(body, true, new CryptoPP::Base64Decoder(new CryptoPP::StringSink(der)));
  if (der.size() != sizeof(kDerPrefix) + key->size() || std::memcmp(der.data(), kDerPrefix, sizeof(kDerPrefix)) != 0) {
    *error = "not an Ed25519 private key (openssl genpkey -algorithm ed25519 makes one)";
    return false;
  }
  std::memcpy(key->data(), der.data() + sizeof(kDerPrefix), key->size());
  return true;
}

bool ReadReleaseKeyFile(const std::string& path, ZVReleasePrivateKey* key, std::string* error) {
  std::string text;
  if (!ReadWholeFile(path, kKeyFileLimit, &text, error)) return false;
  if (!ParseReleaseKeyFile(text, key, error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

bool WriteReleaseKeyFile(const std::string& path, const ZVReleasePrivateKey& key, std::string* error) {
  const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (descriptor < 0) {
    *error = path + ": " + (errno == EEXIST ? std::string("exists already; a key file is never overwritten")
                                             : std::string(std::strerror(errno)));
    return false;
  }
  const std::string text = FormatReleaseKeyFile(key);
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t step = write(descriptor, text.data() + written, text.size() - written);
    if (step < 0 && errno == EINTR) continue;
    if (step <= 0) break;
    written += static_cast<size_t>(step);
  }
  const bool closed = close(descriptor) == 0;
  if (written != text.size() || !closed) {
    *error = path + ": cannot be written (" + std::strerror(errno) + ")";
    unlink(path.c_str());
    return false;
  }
  return true;
}

bool ParseReleaseKeyList(const std::string& text, std::vector<ZVReleasePublicKey>* keys, std::string* error) {
  keys->clear();
  std::string item;
  for (size_t i = 0; i <= text.size(); ++i) {
    const char c = i < text.size() ? text[i] : ';';
    if (c != ';' && c != ',' && c != ' ' && c != '\t' && c != '\n' && c != '\r') {
      item += c;
      continue;
    }
    if (item.empty()) continue;
    ZVReleasePublicKey key;
    if (!ParseReleasePublicKey(item, &key)) {
      *error = "\"" + item + "\" is no public key (64 hex digits, as zvpublish keygen prints them)";
      return false;
    }
    keys->push_back(key);
    item.clear();
  }
  if (keys->empty()) {
    *error = "no public key given";
    return false;
  }
  return true;
}
