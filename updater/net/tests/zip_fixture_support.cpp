#include "zip_fixture_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "platform/local_time.h"
#include "test_files.h"

namespace zvziptest {
namespace {

std::string ReadFile(const std::string& path) {
  std::string content;
  zvtest::ReadFile(path, &content);
  return content;
}

}  // namespace

std::string FixturePath(const std::string& name) {
#ifdef _WIN32
  return zvtest::OwnDirectory() + "zip_fixtures\\" + name;
#else
  return zvtest::OwnDirectory() + "zip_fixtures/" + name;
#endif
}

std::string Payload(const std::string& name) {
  std::ifstream probe(FixturePath("payload/" + name), std::ios::binary);
  EXPECT_TRUE(probe.good()) << "missing payload " << name;
  return ReadFile(FixturePath("payload/" + name));
}

bool ToolWasFound(const std::string& tool) {
  return ReadFile(FixturePath("tools.txt")).find(tool + "=yes\n") != std::string::npos;
}

Extraction ExtractLikeUpdater(ZVZipHandle handle, int32_t index, int64_t uncompressed_size) {
  Extraction result;
  char buffer[4096];
  const size_t total = uncompressed_size > 0 ? static_cast<size_t>(uncompressed_size) : 0;
  for (;;) {
    uint32_t delivered = 0;
    const ZVZipResult code = ExtractItem(handle, index, buffer, sizeof(buffer), &delivered);
    ++result.calls;
    result.final_code = code;
    if (code != ZVZIP_MORE_DATA && code != ZVZIP_OK) break;
    const size_t piece = std::min(sizeof(buffer), total - result.data.size());
    if (delivered != (code == ZVZIP_OK ? 0 : piece)) result.counts_agree = false;
    result.data.append(buffer, piece);
    if (code == ZVZIP_OK) break;
    if (result.calls > 100000) {
      ADD_FAILURE() << "extraction does not end";
      break;
    }
  }
  return result;
}

ZVZipArchivePtr OpenFixture(const std::string& archive) {
  ZVZipArchivePtr handle(OpenArchive(FixturePath(archive).c_str(), nullptr));
  EXPECT_TRUE(handle) << archive << " code " << GetLastZipResult();
  return handle;
}

ZVZipEntry FindOrFail(ZVZipHandle handle, const std::string& name) {
  ZVZipEntry entry;
  int32_t index = -2;
  EXPECT_EQ(FindItem(handle, name.c_str(), true, &index, &entry), ZVZIP_OK) << name;
  EXPECT_EQ(index, entry.index) << name;
  return entry;
}

uint64_t LocalToUtc(uint64_t local_file_time) {
  uint64_t utc = 0;
  EXPECT_TRUE(LocalFileTimeToUtc(local_file_time, &utc));
  return utc;
}

}  // namespace zvziptest
