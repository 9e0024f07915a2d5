// SHA-1 verification of downloads in stream and file mode, through Crypto++.
#include "file_hash_info.h"

#include <cryptopp/hex.h>
#include <cryptopp/sha.h>

#include <cstdio>

#include "hash_decrypt.h"
#include "mbcs_text.h"
#include "trace.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

constexpr size_t kFileReadChunk = 64 * 1024;

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string GetBareFileName(const std::string& path) { return ZVBareFileName(path); }

bool DigestTextEquals(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

CFileHashInfo::CFileHashInfo() : sha1_(new CryptoPP::SHA1) {}

CFileHashInfo::~CFileHashInfo() = default;

void CFileHashInfo::Update(const void* data, size_t length) {
  if (length == 0) return;
  sha1_->Update(static_cast<const CryptoPP::byte*>(data), length);
}

bool CFileHashInfo::AddExpectedDigest(const std::string& file_name, const std::string& digest) {
  return digests_.emplace(file_name, digest).second;
}

void CFileHashInfo::AddUndecipherableDigest(const std::string& file_name) { undecipherable_.insert(file_name); }

const char* CFileHashInfo::FindExpectedDigest(const std::string& path, const char* expected) const {
  const std::string name = GetBareFileName(path);
  const auto found = digests_.find(name);
  if (found != digests_.end()) return found->second.c_str();
  if (expected != nullptr && expected[0] != '\0') return expected;
  // The list meant to give a digest: a file it cannot vouch for does not pass unchecked.
  if (undecipherable_.count(name) != 0) return kUndecipherableDigest;
  // An empty caller digest carries nothing to compare with, like a missing one; but a
  // caller that passes one may have lost its digest on the way, so it is traced.
  if (expected != nullptr) ZVTrace("Verify :  filename[%s]  empty expected digest, nothing compared", path.c_str());
  return nullptr;
}

std::string CFileHashInfo::FinishDigest() {
  CryptoPP::byte digest[CryptoPP::SHA1::DIGESTSIZE];
  sha1_->Final(digest);  // also restarts the computation
  std::string hex;
  CryptoPP::HexEncoder encoder(new CryptoPP::StringSink(hex), /*uppercase=*/true);
  encoder.Put(digest, sizeof(digest));
  encoder.MessageEnd();
  return hex;
}

bool CFileHashInfo::HashFile(const std::string& path, std::string* digest) {
  sha1_->Restart();
  UniqueFile file(std::fopen(path.c_str(), "rb"));
  if (!file) return false;
  std::vector<CryptoPP::byte> buffer(kFileReadChunk);
  size_t got;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), file.get())) > 0) {
    sha1_->Update(buffer.data(), got);
  }
  if (std::ferror(file.get())) {
    sha1_->Restart();
    return false;
  }
  *digest = FinishDigest();
  return true;
}

bool CFileHashInfo::VerifyStream(const std::string& path, bool fall_back_to_file, const char* expected) {
  const char* org_hash = check_type_ == kCheckOff ? nullptr : FindExpectedDigest(path, expected);
  if (org_hash == nullptr) {
    // Nothing to compare: the pieces fed so far must not leak into the next file's digest.
    sha1_->Restart();
    return true;
  }
  const std::string calc_hash = FinishDigest();
  ++comparison_count_;
  ZVTrace("Verify(stream) :  filename[%s]  org-hash[%s]  calc-hash[%s] check_type[%d]", path.c_str(),
          org_hash, calc_hash.c_str(), static_cast<int>(check_type_));
  if (DigestTextEquals(org_hash, calc_hash)) return true;
  if (fall_back_to_file) return VerifyFile(path, expected);
  if (check_type_ == kCheckStrict) {
    mismatches_.push_back(path);
    return false;
  }
  return true;
}

bool CFileHashInfo::VerifyFile(const std::string& path, const char* expected) {
  const char* org_hash = check_type_ == kCheckOff ? nullptr : FindExpectedDigest(path, expected);
  if (org_hash == nullptr) {
    sha1_->Restart();
    return true;
  }
  std::string calc_hash;
  if (!HashFile(path, &calc_hash)) ZVTrace("Verify :  cannot read file[%s]", path.c_str());
  ++comparison_count_;
  ZVTrace("Verify :  filename[%s]  org-hash[%s]  calc-hash[%s] check_type[%d]", path.c_str(), org_hash,
          calc_hash.c_str(), static_cast<int>(check_type_));
  // An unreadable file has no digest to match, so it counts as a mismatch.
  if (!calc_hash.empty() && DigestTextEquals(org_hash, calc_hash)) return true;
  mismatches_.push_back(path);
  return check_type_ == kCheckReportOnly;
}
