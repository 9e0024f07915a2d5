// libFuzzer target: the hash-information list's entries and the verifier that uses them.
// The input is a section as the system's section reader returns it (NUL-separated
// "name=value" entries); in front of it the target puts one entry of its own, the
// enciphered digest of a download, with line breaks and blanks from the input strewn into
// its Base64 text. Invariants: that entry is read, and a download whose digest matches the
// digest the verifier expects is never reported as a mismatch, in stream or file mode and
// under every check type.
#include <cryptopp/aes.h>
#include <cryptopp/base64.h>
#include <cryptopp/filters.h>
#include <cryptopp/modes.h>
#include <cryptopp/sha.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "file_hash_info.h"
#include "hash_decrypt.h"
#include "hash_info_list.h"

namespace {

void Require(bool condition, int line = __builtin_LINE()) {
  if (condition) return;
  std::fprintf(stderr, "invariant broken at line %d of the fuzz target\n", line);
  std::abort();
}

// Byte 1 layout: bits 0-1 check type (3 stands for an unknown one), bits 2-4 the name, bit 5
// file mode too.
const char* const kNames[] = {"ZVWizard24.zip", "a", "data.pak", "\xC0\xDA\xB8\xA3\xBA\xB8.exe",
                              "x y.z", "ZVWIZARD24.ZIP", "x.y", "tail"};

std::string Sha1(const std::string& data) {
  CryptoPP::byte digest[CryptoPP::SHA1::DIGESTSIZE];
  CryptoPP::SHA1().CalculateDigest(digest, reinterpret_cast<const CryptoPP::byte*>(data.data()), data.size());
  return std::string(reinterpret_cast<const char*>(digest), sizeof(digest));
}

std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (const unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}

// The list's form of a digest: Base64 of AES-128-CBC with PKCS #7 padding.
std::string Encipher(const std::string& digest) {
  CryptoPP::CBC_Mode<CryptoPP::AES>::Encryption encryption;
  encryption.SetKeyWithIV(reinterpret_cast<const CryptoPP::byte*>(kDefaultHashKey), 16,
                          reinterpret_cast<const CryptoPP::byte*>(kDefaultHashIV), 16);
  std::string text;
  CryptoPP::StringSource(digest, true,
                         new CryptoPP::StreamTransformationFilter(
                             encryption, new CryptoPP::Base64Encoder(new CryptoPP::StringSink(text), false)));
  return text;
}

// Blanks and line breaks from noise put between the Base64 characters (never at the ends,
// which the reader's trimming would hide).
std::string Strew(const std::string& base64, const std::string& noise) {
  static const char kGaps[] = {' ', '\t', '\r', '\n'};
  std::string out;
  for (size_t i = 0; i < base64.size(); ++i) {
    out += base64[i];
    if (i < noise.size() && i + 1 < base64.size() && (noise[i] & 0x80)) out += kGaps[noise[i] & 3];
  }
  return out;
}

char g_scratch_folder[] = "/tmp/zv-hash-fuzz-XXXXXX";

// Each file is removed after its check; the folder goes when the run ends.
void RemoveScratchFolder() { rmdir(g_scratch_folder); }

std::string ScratchFolder() {
  static const std::string folder = [] {
    Require(mkdtemp(g_scratch_folder) != nullptr);
    std::atexit(RemoveScratchFolder);
    return std::string(g_scratch_folder);
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int32_t check_type = (data[0] & 3) == 3 ? 7 : (data[0] & 3);
  const std::string name = kNames[(data[0] >> 2) & 7];
  const std::string download(reinterpret_cast<const char*>(data) + 1, std::min<size_t>(data[1] % 32, size - 1));
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);

  const std::string digest = Sha1(download);
  std::string section = name + "=" + Strew(Encipher(digest), rest);
  section += '\0';
  section += rest;
  section += std::string(2, '\0');

  CFileHashInfo verifier;
  verifier.SetCheckType(check_type);
  AddHashInfoEntries(section.data(), section.size(), &verifier);
  const auto& digests = verifier.GetExpectedDigests();
  const auto ours = digests.find(name);
  Require(ours != digests.end() && DigestTextEquals(ours->second, Hex(digest)));

  // Every name the list gave: a download that matches passes, in stream mode.
  for (const auto& entry : digests) {
    if (entry.first.find_first_of("/\\") != std::string::npos) continue;  // not a bare name
    const std::string path = "C:\\Games\\Zarvo\\" + entry.first;
    if (GetBareFileName(path) != entry.first) continue;  // a lead byte took the separator
    const std::string& expected = entry.second;
    const bool matches = DigestTextEquals(expected, Hex(digest));
    verifier.Update(download.data(), download.size());
    const bool passed = verifier.VerifyStream(path, false, nullptr);
    if (matches) Require(passed);
  }
  Require(verifier.GetMismatchList().empty() || check_type == CFileHashInfo::kCheckStrict);

  // File mode, on the download written under its name (for some inputs: files are slow).
  if ((data[0] & 0x20) == 0) return 0;
  CFileHashInfo file_verifier;
  file_verifier.SetCheckType(check_type);
  AddHashInfoEntries(section.data(), section.size(), &file_verifier);
  if (name.find('\\') == std::string::npos) {
    const std::string path = ScratchFolder() + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    Require(file != nullptr);
    Require(std::fwrite(download.data(), 1, download.size(), file) == download.size());
    std::fclose(file);
    Require(file_verifier.VerifyFile(path, nullptr));
    Require(file_verifier.GetMismatchList().empty());
    unlink(path.c_str());
  }
  return 0;
}
