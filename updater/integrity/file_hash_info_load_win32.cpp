// CFileHashInfo::Load and LoadText: puts the hash-information list next to an
// update-information script (fetched, or the bytes at hand) into a new temporary INI file in
// the user's temporary folder, deciphers its entries into the name-to-digest map, reads the
// check type and deletes the file. The list is
// foreign input: its size is capped, and a list that cannot be had leaves the check as it
// was, never weaker.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "file_hash_info.h"
#include "hash_info_list.h"
#include "http_download.h"
#include "trace.h"
#include "update_result.h"
#include "zv_file.h"

namespace {

// A number for the file's name that differs between processes and calls; CREATE_NEW, not
// the number, keeps two lists apart.
unsigned NameNumber() {
  static LONG calls = 0;
  LARGE_INTEGER counter = {};
  QueryPerformanceCounter(&counter);
  const unsigned mixed = static_cast<unsigned>(counter.LowPart) ^ (GetCurrentProcessId() << 16) ^
                         static_cast<unsigned>(InterlockedIncrement(&calls)) * 2654435761u;
  return mixed % 0x10000000u;
}

// Makes a new empty "zvtmp_hash_file_<hex>.ini" in the user's temporary folder and returns
// its path; empty when none can be made. An existing file of that name is never reused.
std::string CreateTemporaryListFile() {
  char folder[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathA(sizeof(folder), folder);
  if (length == 0 || length >= sizeof(folder)) return std::string();
  for (int attempt = 0; attempt < 32; ++attempt) {
    char name[40];
    std::snprintf(name, sizeof(name), "zvtmp_hash_file_%x.ini", NameNumber());
    const std::string path = std::string(folder, length) + name;
    CZVFile file;
    if (file.Open(path.c_str(), CZVFile::kCreateNew, FILE_ATTRIBUTE_TEMPORARY)) return path;
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
  }
  return std::string();
}

}  // namespace

int32_t CFileHashInfo::Load(const char* script_url) {
  std::string hash_url;
  if (script_url == nullptr || !DeriveHashInfoUrl(script_url, &hash_url)) {
    ZVTrace("invalid patch-script url[%s]", script_url != nullptr ? script_url : "");
    return UR_INVALID_PARAM;
  }
  const std::string local_file = CreateTemporaryListFile();
  if (local_file.empty()) {
    ZVTrace("no temporary file for hash info (%lu)", GetLastError());
    return UR_DOWNLOAD_CANT_OPEN_FILE;
  }

  CZVHttpDownload download(/*refuse_resume=*/true);
  download.SetSizeLimit(kHashInfoListLimit);
  if (!download.Init(hash_url.c_str(), local_file.c_str(), nullptr)) {
    ZVTrace("invalid hashinfo url[%s] or filename[%s]", hash_url.c_str(), local_file.c_str());
    DeleteFileA(local_file.c_str());
    return UR_INVALID_PARAM;
  }

  std::string detail;
  const UpdateResult result = download.Run(&detail);
  if (result != 0) {
    // The check type stays as it was: an unreachable list must not weaken the check of a
    // file the script gives a digest for.
    ZVTrace("failed to download hash info - url[%s], local_file[%s]", hash_url.c_str(), local_file.c_str());
    DeleteFileA(local_file.c_str());
    return result;
  }

  return LoadListFile(local_file);
}

int32_t CFileHashInfo::LoadText(const std::string& list_text) {
  if (static_cast<int64_t>(list_text.size()) > kHashInfoListLimit) return UR_DOWNLOAD_CANT_OPEN_URL;
  const std::string local_file = CreateTemporaryListFile();
  if (local_file.empty()) {
    ZVTrace("no temporary file for hash info (%lu)", GetLastError());
    return UR_DOWNLOAD_CANT_OPEN_FILE;
  }
  {
    CZVFile file;
    if (!file.Open(local_file.c_str(), CZVFile::kCreateEmpty, FILE_ATTRIBUTE_TEMPORARY) ||
        !file.Write(list_text.data(), static_cast<uint32_t>(list_text.size()))) {
      ZVTrace("hash info cannot be written to [%s] (%lu)", local_file.c_str(), GetLastError());
      file.Close();
      DeleteFileA(local_file.c_str());
      return UR_DOWNLOAD_CANT_WRITE_URL;
    }
  }
  return LoadListFile(local_file);
}

int32_t CFileHashInfo::LoadListFile(const std::string& local_file) {
  std::unique_ptr<char[]> section(new (std::nothrow) char[kHashInfoSectionSize]());
  if (section) {
    GetPrivateProfileSectionA(kHashInfoSection, section.get(), kHashInfoSectionSize, local_file.c_str());
    AddHashInfoEntries(section.get(), kHashInfoSectionSize, this);
  }
  SetCheckType(static_cast<int32_t>(
      GetPrivateProfileIntA(kHashConfigSection, kHashConfigCheckTypeKey, kCheckStrict, local_file.c_str())));
  DeleteFileA(local_file.c_str());
  ZVTrace("hash check type [%d]", static_cast<int>(GetCheckType()));
  return 0;
}
