#include "wizard_archive.h"

#include <cryptopp/sha.h>
#include <zip.h>

#include <ctime>
#include <memory>

#include "progress.h"
#include "publish_defaults.h"

namespace {

constexpr size_t kPiece = 1 << 20;
constexpr uint32_t kArchiveAttribute = 0x20;

struct ZipFileCloser {
  void operator()(void* file) const { zipClose(file, nullptr); }
};

// "UT" block with the modification time only (flags bit 0).
std::string ExtendedTimestamp(int64_t time) {
  const uint32_t value = static_cast<uint32_t>(static_cast<int32_t>(time));
  const char block[] = {'U',
                        'T',
                        5,
                        0,
                        1,
                        static_cast<char>(value),
                        static_cast<char>(value >> 8),
                        static_cast<char>(value >> 16),
                        static_cast<char>(value >> 24)};
  return std::string(block, sizeof(block));
}

}  // namespace

bool WriteWizardArchive(const std::string& path, const std::string& executable, int64_t modification_time,
                        std::string* error) {
  std::unique_ptr<void, ZipFileCloser> zip(zipOpen64(path.c_str(), APPEND_STATUS_CREATE));
  if (!zip) {
    *error = path + ": cannot be created";
    return false;
  }
  zip_fileinfo info = {};
  const time_t when = static_cast<time_t>(modification_time);
  struct tm local;
  localtime_r(&when, &local);
  info.tmz_date.tm_sec = local.tm_sec;
  info.tmz_date.tm_min = local.tm_min;
  info.tmz_date.tm_hour = local.tm_hour;
  info.tmz_date.tm_mday = local.tm_mday;
  info.tmz_date.tm_mon = local.tm_mon;
  info.tmz_date.tm_year = local.tm_year + 1900;
  info.external_fa = kArchiveAttribute;
  const std::string extra = ExtendedTimestamp(modification_time);
  if (zipOpenNewFileInZip3_64(zip.get(), kWizardItemName, &info, extra.data(), static_cast<uInt>(extra.size()),
                              extra.data(), static_cast<uInt>(extra.size()), nullptr, Z_DEFLATED,
                              Z_BEST_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                              executable.size() >= 0xFFFFFFFFu) != ZIP_OK) {
    *error = path + ": the item cannot be started";
    return false;
  }
  CProgress progress("compressing " + std::string(kWizardItemName), static_cast<int64_t>(executable.size()));
  for (size_t at = 0; at < executable.size(); at += kPiece) {
    const size_t length = std::min(kPiece, executable.size() - at);
    if (zipWriteInFileInZip(zip.get(), executable.data() + at, static_cast<unsigned>(length)) != ZIP_OK) {
      *error = path + ": cannot be written";
      return false;
    }
    progress.Advance(static_cast<int64_t>(length));
  }
  if (zipCloseFileInZip(zip.get()) != ZIP_OK || zipClose(zip.release(), nullptr) != ZIP_OK) {
    *error = path + ": cannot be finished";
    return false;
  }
  return true;
}

std::string Sha1Digest(const std::string& bytes) {
  CryptoPP::SHA1 sha1;
  CProgress progress("hashing", static_cast<int64_t>(bytes.size()));
  for (size_t at = 0; at < bytes.size(); at += kPiece) {
    const size_t length = std::min(kPiece, bytes.size() - at);
    sha1.Update(reinterpret_cast<const CryptoPP::byte*>(bytes.data() + at), length);
    progress.Advance(static_cast<int64_t>(length));
  }
  std::string digest(CryptoPP::SHA1::DIGESTSIZE, '\0');
  sha1.Final(reinterpret_cast<CryptoPP::byte*>(&digest[0]));
  return digest;
}

std::string UpperHex(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}
