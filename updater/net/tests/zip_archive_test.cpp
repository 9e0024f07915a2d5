// The zip reader facade on archives that Info-ZIP zip, Python's zipfile and 7z wrote at
// build time: finding items, taking them out in 4096-byte pieces, times, attributes and
// the failures of damaged archives and items.
#include "zip_archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mbcs_text.h"
#include "zip_fixture_support.h"

namespace {

using namespace zvziptest;

constexpr uint64_t kMtime = 132444736000000000ULL;  // Unix time 1600000000
constexpr uint64_t kAtime = 131444736000000000ULL;  // 1500000000
constexpr uint64_t kCtime = 130444736000000000ULL;  // 1400000000
// The MS-DOS times of the fixtures as local file times: the tools ran with TZ=UTC, so the
// local wall clock of the 7z and zip items reads like kMtime.
constexpr uint64_t kToolDosLocal = kMtime;
constexpr uint64_t kPythonDosLocal = 132682260300000000ULL;  // 2021-06-15 10:20:30

bool SkipWithout(const char* archive) {
  return std::string(archive).rfind("seven_", 0) == 0 && !ToolWasFound("7z");
}

TEST(ZipArchiveOpen, RefusesFilesThatAreNoZipArchives) {
  for (const char* name : {"not_a_zip.zip", "empty_file.zip", "cut_off.zip", "no_such_file.zip", "payload"}) {
    SetLastZipResult(ZVZIP_OK);
    EXPECT_EQ(OpenArchive(FixturePath(name).c_str(), nullptr), nullptr) << name;
    EXPECT_EQ(GetLastZipResult(), ZVZIP_CANT_OPEN) << name;
  }
  EXPECT_EQ(OpenArchive(nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastZipResult(), ZVZIP_BAD_ARGUMENTS);
}

TEST(ZipArchiveExtract, ItemsOfEveryToolComeOutWhole) {
  struct Case {
    const char* archive;
    const char* name;  // as requested, letter case ignored
    const char* payload;
    bool stored;
    int calls;  // pieces with data, then the one that reports completion
  } cases[] = {
      {"infozip.zip", "ZVWizard24.exe", "wizard", false, 4},
      {"infozip.zip", "exact4096.bin", "exact4096", true, 2},
      {"infozip.zip", "empty.txt", "empty", true, 1},
      {"python.zip", "ZVWizard24.exe", "wizard", false, 4},
      {"python.zip", "exact4096_text.dat", "exact4096_text", false, 2},
      {"python.zip", "big.dat", "big", false, 19},
      {"python.zip", "empty_deflated.dat", "empty", false, 1},
      {"python.zip", "dos_attrs.txt", "small", true, 2},
      {"seven_deflate.zip", "ZVWizard24.exe", "wizard", false, 4},
      {"seven_deflate.zip", "EXACT4096.BIN", "exact4096", true, 2},
      {"seven_deflate.zip", "empty.txt", "empty", true, 1},
      {"seven_store.zip", "zvwizard24.exe", "wizard", true, 4},
      {"seven_store.zip", "exact4096.bin", "exact4096", true, 2},
  };
  for (const Case& c : cases) {
    if (SkipWithout(c.archive)) continue;
    SCOPED_TRACE(std::string(c.archive) + " " + c.name);
    ZVZipArchivePtr archive = OpenFixture(c.archive);
    ASSERT_TRUE(archive);
    const ZVZipEntry entry = FindOrFail(archive.get(), c.name);
    const std::string expected = Payload(c.payload);
    EXPECT_EQ(entry.uncompressed_size, static_cast<int64_t>(expected.size()));
    if (c.stored) {
      EXPECT_EQ(entry.compressed_size, entry.uncompressed_size);
    } else if (!expected.empty()) {
      EXPECT_LT(entry.compressed_size, entry.uncompressed_size);
    }

    const Extraction out = ExtractLikeUpdater(archive.get(), entry.index, entry.uncompressed_size);
    EXPECT_EQ(out.final_code, ZVZIP_OK);
    EXPECT_EQ(GetLastZipResult(), ZVZIP_OK);
    EXPECT_TRUE(out.data == expected) << "extracted bytes differ";
    EXPECT_EQ(out.calls, c.calls);
    EXPECT_TRUE(out.counts_agree);
  }
}

// The memory reader behind the fuzzer must read archives as the file reader does, or the
// fuzzer would test another reader than the update wizard's.
TEST(ZipArchiveOpen, AnArchiveInMemoryReadsAsItsFile) {
  for (const char* name : {"infozip.zip", "python.zip"}) {
    SCOPED_TRACE(name);
    std::ifstream file(FixturePath(name), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    ZVZipArchivePtr archive(OpenArchiveInMemoryForTesting(bytes.data(), bytes.size(), nullptr));
    ASSERT_TRUE(archive);
    const ZVZipEntry entry = FindOrFail(archive.get(), "ZVWizard24.exe");
    const Extraction out = ExtractLikeUpdater(archive.get(), entry.index, entry.uncompressed_size);
    EXPECT_EQ(out.final_code, ZVZIP_OK);
    EXPECT_TRUE(out.data == Payload("wizard")) << "extracted bytes differ";
  }
  for (const char* name : {"not_a_zip.zip", "cut_off.zip"}) {
    std::ifstream file(FixturePath(name), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(OpenArchiveInMemoryForTesting(bytes.data(), bytes.size(), nullptr), nullptr) << name;
    EXPECT_EQ(GetLastZipResult(), ZVZIP_CANT_OPEN) << name;
  }
  EXPECT_EQ(OpenArchiveInMemoryForTesting(nullptr, 1, nullptr), nullptr);
  EXPECT_EQ(GetLastZipResult(), ZVZIP_BAD_ARGUMENTS);
}

TEST(ZipArchiveExtract, ExactlyOnePieceIsMoreDataThenDone) {
  ZVZipArchivePtr archive = OpenFixture("infozip.zip");
  ASSERT_TRUE(archive);
  const ZVZipEntry entry = FindOrFail(archive.get(), "exact4096.bin");
  char buffer[4096];
  uint32_t delivered = 0;
  EXPECT_EQ(ExtractItem(archive.get(), entry.index, buffer, sizeof(buffer), &delivered), ZVZIP_MORE_DATA);
  EXPECT_EQ(delivered, 4096u);
  EXPECT_EQ(std::string(buffer, sizeof(buffer)), Payload("exact4096"));
  EXPECT_EQ(ExtractItem(archive.get(), entry.index, buffer, sizeof(buffer), &delivered), ZVZIP_OK);
  EXPECT_EQ(delivered, 0u);

  const ZVZipEntry empty = FindOrFail(archive.get(), "empty.txt");
  EXPECT_EQ(ExtractItem(archive.get(), empty.index, buffer, sizeof(buffer), &delivered), ZVZIP_OK);
  EXPECT_EQ(delivered, 0u);
}

TEST(ZipArchiveFind, LetterCaseMattersOnlyWhenAsked) {
  ZVZipArchivePtr archive = OpenFixture("python.zip");
  ASSERT_TRUE(archive);
  ZVZipEntry entry;
  int32_t index = 99;
  ASSERT_EQ(FindItem(archive.get(), "ZVWizard24.exe", true, &index, &entry), ZVZIP_OK);
  EXPECT_STREQ(entry.name, "zvwizard24.EXE");
  EXPECT_EQ(index, 0);
  EXPECT_EQ(entry.index, 0);

  std::memset(&entry, 0x5A, sizeof(entry));
  EXPECT_EQ(FindItem(archive.get(), "ZVWizard24.exe", false, &index, &entry), ZVZIP_ITEM_NOT_FOUND);
  EXPECT_EQ(GetLastZipResult(), ZVZIP_ITEM_NOT_FOUND);
  EXPECT_EQ(index, -1);
  ZVZipEntry cleared;
  std::memset(&cleared, 0, sizeof(cleared));
  cleared.index = -1;
  EXPECT_EQ(std::memcmp(&entry, &cleared, sizeof(entry)), 0);

  EXPECT_EQ(FindItem(archive.get(), "zvwizard24.EXE", false, nullptr, nullptr), ZVZIP_OK);
  EXPECT_EQ(FindItem(archive.get(), "zvwizard24.exe.", true, &index, nullptr), ZVZIP_ITEM_NOT_FOUND);
  EXPECT_EQ(FindItem(archive.get(), "zvwizard24", true, &index, nullptr), ZVZIP_ITEM_NOT_FOUND);
}

TEST(ZipArchiveFind, NamesInTheAnsiCodePageFoldByItsLeadBytes) {
  // Stored as "kana_" 0xB1 "A.txt" without the UTF-8 flag. In Japanese (932) 0xB1 is a
  // single-byte katakana and the A a letter; in Korean (949) 0xB1 0x41 is one character.
  ZVZipArchivePtr archive = OpenFixture("python.zip");
  ASSERT_TRUE(archive);
  const char* lower = "kana_\xB1" "a.txt";
  {
    CZVAnsiCodePageForTesting japanese(932);
    EXPECT_EQ(FindItem(archive.get(), lower, true, nullptr, nullptr), ZVZIP_OK);
  }
  CZVAnsiCodePageForTesting korean(949);
  EXPECT_EQ(FindItem(archive.get(), lower, true, nullptr, nullptr), ZVZIP_ITEM_NOT_FOUND);
  EXPECT_EQ(FindItem(archive.get(), "kana_\xB1" "A.txt", true, nullptr, nullptr), ZVZIP_OK);
}

TEST(ZipArchiveFind, AttributesFollowTheHostThatWroteTheItem) {
  struct Case {
    const char* archive;
    const char* name;
    uint32_t attributes;
  } cases[] = {
      {"python.zip", "dos_attrs.txt", kZipAttrReadOnly | kZipAttrHidden | kZipAttrSystem | kZipAttrArchive},
      {"python.zip", "dos_dir/", kZipAttrDirectory},
      {"python.zip", "host7.txt", kZipAttrReadOnly},
      {"python.zip", "ntfs.txt", kZipAttrHidden | kZipAttrSystem},
      {"python.zip", "vfat.txt", kZipAttrReadOnly | kZipAttrArchive},
      {"python.zip", "unix_ro.txt", kZipAttrReadOnly | kZipAttrArchive},
      {"python.zip", "unix_rw.txt", kZipAttrArchive},
      {"python.zip", "unix_dir/", kZipAttrDirectory | kZipAttrArchive},
      {"infozip.zip", "ZVWizard24.exe", kZipAttrArchive},
      {"infozip.zip", "readonly.txt", kZipAttrReadOnly | kZipAttrArchive},
      {"infozip.zip", "sub/", kZipAttrDirectory | kZipAttrArchive},
      {"seven_deflate.zip", "readonly.txt", kZipAttrReadOnly | kZipAttrArchive},
      {"seven_deflate.zip", "ZVWizard24.exe", kZipAttrArchive},
  };
  for (const Case& c : cases) {
    if (SkipWithout(c.archive)) continue;
    ZVZipArchivePtr archive = OpenFixture(c.archive);
    ASSERT_TRUE(archive);
    EXPECT_EQ(FindOrFail(archive.get(), c.name).attributes, c.attributes) << c.archive << " " << c.name;
  }
}

TEST(ZipArchiveFind, TimesComeFromMsDosTimeAndTheExtendedTimestamp) {
  const uint64_t tool_dos = LocalToUtc(kToolDosLocal);
  const uint64_t python_dos = LocalToUtc(kPythonDosLocal);
  struct Case {
    const char* archive;
    const char* name;
    uint64_t access, creation, modification;
  } cases[] = {
      // Info-ZIP: modification and access time in the local "UT" block.
      {"infozip.zip", "ZVWizard24.exe", kAtime, tool_dos, kMtime},
      {"python.zip", "mtime_only.txt", python_dos, python_dos, kMtime},
      {"python.zip", "all_times.txt", kAtime, kCtime, kMtime},
      {"python.zip", "short_ut.txt", python_dos, python_dos, kMtime},
      {"python.zip", "overrun_extra.txt", python_dos, python_dos, python_dos},
      {"python.zip", "dos_attrs.txt", python_dos, python_dos, python_dos},
      // 7z writes no "UT" block.
      {"seven_deflate.zip", "ZVWizard24.exe", tool_dos, tool_dos, tool_dos},
  };
  for (const Case& c : cases) {
    if (SkipWithout(c.archive)) continue;
    ZVZipArchivePtr archive = OpenFixture(c.archive);
    ASSERT_TRUE(archive);
    const ZVZipEntry entry = FindOrFail(archive.get(), c.name);
    EXPECT_EQ(entry.access_time, c.access) << c.archive << " " << c.name;
    EXPECT_EQ(entry.creation_time, c.creation) << c.archive << " " << c.name;
    EXPECT_EQ(entry.modification_time, c.modification) << c.archive << " " << c.name;
  }
}

TEST(ZipArchiveExtract, DamagedDeflateStreamStopsBeforeTheDamagedPiece) {
  ZVZipArchivePtr archive = OpenFixture("damaged.zip");
  ASSERT_TRUE(archive);
  const ZVZipEntry entry = FindOrFail(archive.get(), "damaged.bin");
  const Extraction out = ExtractLikeUpdater(archive.get(), entry.index, entry.uncompressed_size);
  EXPECT_EQ(out.final_code, ZVZIP_INFLATE_FAILED);
  EXPECT_EQ(GetLastZipResult(), ZVZIP_INFLATE_FAILED);
  // Two whole pieces before the damage; the piece that ran into it was not delivered.
  EXPECT_EQ(out.calls, 3);
  EXPECT_TRUE(out.data == Payload("damaged_good_part").substr(0, 8192));

  // The handle stays usable.
  const ZVZipEntry intact = FindOrFail(archive.get(), "intact.txt");
  const Extraction next = ExtractLikeUpdater(archive.get(), intact.index, intact.uncompressed_size);
  EXPECT_EQ(next.final_code, ZVZIP_OK);
  EXPECT_EQ(next.data, Payload("small"));
  EXPECT_EQ(CloseArchive(archive.release()), ZVZIP_OK);
}

TEST(ZipArchiveExtract, IncompleteOrCorruptItemsAreNeverReportedComplete) {
  struct Case {
    const char* archive;
    const char* name;
    ZVZipResult first;  // code of the first call
  } cases[] = {
      {"damaged.zip", "short_stream.bin", ZVZIP_MORE_DATA},  // stream ends before the stated size
      {"damaged.zip", "bad_crc.bin", ZVZIP_MORE_DATA},       // stored, CRC-32 does not match
      {"damaged.zip", "bad_crc_deflated.bin", ZVZIP_MORE_DATA},
      {"seven_lzma.zip", "ZVWizard24.exe", ZVZIP_INFLATE_FAILED},  // method the reader lacks
      {"seven_enciphered.zip", "ZVWizard24.exe", ZVZIP_WRONG_PASSWORD},
  };
  for (const Case& c : cases) {
    if (SkipWithout(c.archive)) continue;
    SCOPED_TRACE(std::string(c.archive) + " " + c.name);
    ZVZipArchivePtr archive = OpenFixture(c.archive);
    ASSERT_TRUE(archive);
    const ZVZipEntry entry = FindOrFail(archive.get(), c.name);
    char buffer[4096];
    ZVZipResult code = ExtractItem(archive.get(), entry.index, buffer, sizeof(buffer));
    EXPECT_EQ(code, c.first);
    for (int calls = 0; code == ZVZIP_MORE_DATA && calls < 100; ++calls) {
      code = ExtractItem(archive.get(), entry.index, buffer, sizeof(buffer));
    }
    EXPECT_NE(code, ZVZIP_OK);
    EXPECT_NE(code, ZVZIP_MORE_DATA);
    if (c.first == ZVZIP_MORE_DATA) {
      EXPECT_EQ(code, ZVZIP_INFLATE_FAILED);
    }
    EXPECT_EQ(GetLastZipResult(), code);
  }
}

TEST(ZipArchiveFind, ItemWithACorruptLocalHeaderIsReportedCorrupt) {
  ZVZipArchivePtr archive = OpenFixture("damaged.zip");
  ASSERT_TRUE(archive);
  int32_t index = 0;
  ZVZipEntry entry;
  EXPECT_EQ(FindItem(archive.get(), "bad_local_header.bin", true, &index, &entry), ZVZIP_CORRUPT_RECORD);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(entry.index, -1);
  EXPECT_EQ(entry.uncompressed_size, 0);
}

TEST(ZipArchiveExtract, AnotherIndexClosesTheCurrentItemAndStartsAfresh) {
  ZVZipArchivePtr archive = OpenFixture("python.zip");
  ASSERT_TRUE(archive);
  const ZVZipEntry big = FindOrFail(archive.get(), "big.dat");
  const ZVZipEntry wizard = FindOrFail(archive.get(), "zvwizard24.exe");
  char buffer[4096];
  ASSERT_EQ(ExtractItem(archive.get(), big.index, buffer, sizeof(buffer)), ZVZIP_MORE_DATA);

  const Extraction first = ExtractLikeUpdater(archive.get(), wizard.index, wizard.uncompressed_size);
  EXPECT_EQ(first.final_code, ZVZIP_OK);
  EXPECT_TRUE(first.data == Payload("wizard"));

  ASSERT_EQ(ExtractItem(archive.get(), big.index, buffer, sizeof(buffer)), ZVZIP_MORE_DATA);
  // FindItem ends the extraction in progress too.
  FindOrFail(archive.get(), "big.dat");
  const Extraction second = ExtractLikeUpdater(archive.get(), big.index, big.uncompressed_size);
  EXPECT_EQ(second.final_code, ZVZIP_OK);
  EXPECT_TRUE(second.data == Payload("big"));
}

TEST(ZipArchiveFind, SizesPast4GiBAreReportedWhole) {
#ifndef _WIN32
  // The native build links Debian's own minizip (1.1), which compares zip64 size markers
  // with (unsigned long)-1 and so misses them on 64-bit systems. The Windows build compiles
  // the reader from zlib's current sources.
  GTEST_SKIP() << "the system's minizip cannot read zip64 sizes on a 64-bit system";
#endif
  ZVZipArchivePtr archive = OpenFixture("zip64.zip");
  ASSERT_TRUE(archive);
  const ZVZipEntry entry = FindOrFail(archive.get(), "huge.bin");
  EXPECT_EQ(entry.uncompressed_size, 5 * (1LL << 30) + 12345);
  EXPECT_GT(entry.compressed_size, 0);
  EXPECT_LT(entry.compressed_size, 100);
}

// What one item may inflate to is bounded: by the archive's item size limit, and by the
// size its directory entry names, whatever its stream holds.
TEST(ZipArchiveExtract, AnItemNeverInflatesPastItsLimitOrItsSize) {
  struct Case {
    const char* archive;
    const char* item;
    int64_t limit;
    ZVZipResult result;
    size_t delivered;  // bytes taken out in all
  } cases[] = {
      {"zip64.zip", "huge.bin", kZipItemSizeLimit, ZVZIP_ITEM_TOO_LARGE, 0},
      {"limits.zip", "zeros_8m.bin", 1 << 20, ZVZIP_ITEM_TOO_LARGE, 0},
      {"limits.zip", "zeros_8m.bin", (8 << 20) - 1, ZVZIP_ITEM_TOO_LARGE, 0},
      {"limits.zip", "zeros_8m.bin", 8 << 20, ZVZIP_OK, 8 << 20},
      {"limits.zip", "lying_size.bin", kZipItemSizeLimit, ZVZIP_OK, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.archive) + " " + c.item + " limit " + std::to_string(c.limit));
    ZVZipArchivePtr archive(OpenArchive(FixturePath(c.archive).c_str(), nullptr, c.limit));
    ASSERT_TRUE(archive);
    const ZVZipEntry entry = FindOrFail(archive.get(), c.item);
    std::vector<char> buffer(65536);
    size_t total = 0;
    std::string head;
    ZVZipResult code = ZVZIP_MORE_DATA;
    while (code == ZVZIP_MORE_DATA) {
      uint32_t delivered = 0;
      code = ExtractItem(archive.get(), entry.index, buffer.data(), static_cast<uint32_t>(buffer.size()), &delivered);
      if (head.size() < 1000) head.append(buffer.data(), std::min<size_t>(delivered, 1000 - head.size()));
      total += delivered;
      ASSERT_LE(total, static_cast<size_t>(8 << 20));
    }
    EXPECT_EQ(code, c.result);
    EXPECT_EQ(total, c.delivered);
    if (std::string(c.item) == "lying_size.bin") {
      EXPECT_EQ(head, Payload("lying").substr(0, 1000)) << "the bytes its entry names";
    }
  }
  EXPECT_EQ(OpenArchive(FixturePath("limits.zip").c_str(), nullptr, -1), nullptr);
}

TEST(ZipArchiveArguments, BadArgumentsAreRefused) {
  ZVZipArchivePtr archive = OpenFixture("infozip.zip");
  ASSERT_TRUE(archive);
  char buffer[16];
  int32_t index = 7;
  ZVZipEntry entry;

  EXPECT_EQ(FindItem(nullptr, "ZVWizard24.exe", true, &index, &entry), ZVZIP_BAD_ARGUMENTS);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(FindItem(archive.get(), nullptr, true, &index, &entry), ZVZIP_BAD_ARGUMENTS);
  const std::string long_name(kZipNameCapacity, 'a');
  EXPECT_EQ(FindItem(archive.get(), long_name.c_str(), true, &index, &entry), ZVZIP_BAD_ARGUMENTS);
  EXPECT_EQ(FindItem(archive.get(), long_name.substr(1).c_str(), true, &index, &entry), ZVZIP_ITEM_NOT_FOUND);

  struct Case {
    ZVZipHandle handle;
    int32_t index;
    void* buffer;
    uint32_t size;
  } cases[] = {
      {nullptr, 0, buffer, sizeof(buffer)}, {archive.get(), -1, buffer, sizeof(buffer)},
      {archive.get(), 5, buffer, sizeof(buffer)},  // infozip.zip holds five items
      {archive.get(), 0, nullptr, sizeof(buffer)}, {archive.get(), 0, buffer, 0},
  };
  for (const Case& c : cases) {
    SetLastZipResult(ZVZIP_OK);
    EXPECT_EQ(ExtractItem(c.handle, c.index, c.buffer, c.size), ZVZIP_BAD_ARGUMENTS) << c.index;
    EXPECT_EQ(GetLastZipResult(), ZVZIP_BAD_ARGUMENTS);
  }
  EXPECT_EQ(ExtractItem(archive.get(), 3, buffer, sizeof(buffer)), ZVZIP_MORE_DATA);  // readonly.txt
  EXPECT_EQ(CloseArchive(nullptr), ZVZIP_BAD_ARGUMENTS);
}

TEST(ZipArchiveArguments, TheOwnerClosesWithoutChangingTheLastCode) {
  {
    ZVZipArchivePtr archive = OpenFixture("infozip.zip");
    ASSERT_TRUE(archive);
    EXPECT_EQ(FindItem(archive.get(), "missing.exe", true, nullptr, nullptr), ZVZIP_ITEM_NOT_FOUND);
  }
  EXPECT_EQ(GetLastZipResult(), ZVZIP_ITEM_NOT_FOUND);
}

}  // namespace
