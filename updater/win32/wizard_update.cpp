#include "wizard_update.h"

#include <windows.h>
#include <shlobj.h>

#include <memory>
#include <new>
#include <string>

#include "fetch_wininet.h"
#include "file_hash_info.h"
#include "file_version_info.h"
#include "folder_tree.h"
#include "portal_urls.h"
#include "signed_release.h"
#include "release_keys.h"
#include "trace.h"
#include "update_manager.h"
#include "update_values.h"
#include "wizard_version.h"
#include "zip_archive.h"
#include "zv_file.h"

namespace {

const char kWizardFileName[] = "ZVWizard24.exe";
// Pieces of the archive as they are received, hashed and written, and of the run wizard as
// it is inflated and written. Under Wine every receive is a round trip to the server
// process, so the size of a piece decides the speed; one buffer serves both steps.
const uint32_t kPieceSize = 1u << 20;
// The archive holds one small program: a server that keeps sending must not fill the disk.
const int64_t kArchiveSizeLimit = kZipItemSizeLimit;
// Hash-check reports name this as the avatar version.
const int32_t kReportAvatarVersion = 0;

bool FolderExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool FileExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string ArchivePath() { return GetUpdateValues().run_wizard_path + ".zip"; }
std::string ExtractedPath() { return GetUpdateValues().run_wizard_path + "_"; }

// Downloads the archive to its file while feeding the verifier, then verifies it against the
// hash-information list next to the script (or the script's own digest). A release that was
// signed brings its verified list along, which is never fetched a second time; when it cannot
// be loaded and the script gives no digest, nothing is downloaded (5012).
UpdateResult DownloadArchive(const CSentenceParse& script, const std::string& archive_path, char* piece,
                             const std::string* verified_hash_list) {
  CFileHashInfo verifier;
  // A verified list that cannot be loaded leaves the script's own digest, which the signature
  // covers too; without one the archive would go unchecked.
  if (verified_hash_list != nullptr && verifier.LoadText(*verified_hash_list) != 0) {
    ZVTrace("the verified hash list cannot be loaded");
    if (script.wizard_file_hash.empty()) return UR_UPDATEWIZARD_CANT_READ_SIGNATURE;
  }
  CZVGetHTTP fetcher;
  fetcher.SetBodyLimit(kArchiveSizeLimit);
  const ZVFetchResult opened = fetcher.Open(script.wizard_file_url.c_str(), 0);
  if (opened != ZVFR_SUCCESS) {
    ZVTrace("run wizard archive cannot be opened (%d): %s", static_cast<int>(opened), script.wizard_file_url.c_str());
    return UR_UPDATEWIZARD_CANT_OPEN_URL;
  }
  CZVFile archive;
  if (!archive.Open(archive_path.c_str(), CZVFile::kCreateEmpty)) return UR_UPDATEWIZARD_CANT_OPEN_FILE;

  const ZVUpdateValues& values = GetUpdateValues();
  UpdateResult code = UR_SUCCESS;
  for (;;) {
    uint32_t received = 0;
    if (fetcher.Read(piece, kPieceSize, &received) != ZVFR_SUCCESS) {
      code = UR_UPDATEWIZARD_CANT_READ_URL;
      break;
    }
    if (received > 0) {
      if (archive.Write(piece, received)) {
        verifier.Update(piece, received);
      } else {
        code = UR_UPDATEWIZARD_CANT_WRITE_FILE;
      }
    }
    if (received < kPieceSize) {
      // The end of the body: the verification decides, also after a failed last write.
      archive.Close();
      if (verified_hash_list == nullptr) verifier.Load(values.script_url.c_str());
      if (!verifier.VerifyStream(archive_path, true, script.wizard_file_hash.c_str())) {
        code = UR_UPDATEWIZARD_WIZARD_FILEHASH_MISMATCH;
        verifier.SendHashCheckReport(values.statistics_url, code, kReportAvatarVersion);
      }
      break;
    }
    if (code != UR_SUCCESS) break;
  }
  return code;
}

// Writes the archive's run wizard into the extracted file and moves it onto the run wizard
// path in one step.
UpdateResult ExtractWizard(const std::string& archive_path, char* piece) {
  ZVZipArchivePtr zip(OpenArchive(archive_path.c_str(), nullptr));
  if (!zip) return UR_UPDATEWIZARD_CANT_OPEN_ZIP;
  int32_t index = -1;
  ZVZipEntry entry = {};
  if (FindItem(zip.get(), kWizardFileName, true, &index, &entry) != ZVZIP_OK) {
    return UR_UPDATEWIZARD_CANT_FIND_ZIP_WIZARDFILE;
  }
  const std::string extracted_path = ExtractedPath();
  CZVFile extracted;
  if (!extracted.Open(extracted_path.c_str(), CZVFile::kCreateEmpty)) return UR_UPDATEWIZARD_CANT_OPEN_WIZARDFILE;

  const int64_t declared = entry.uncompressed_size;
  int64_t written = 0;
  ZVZipResult status = ZVZIP_MORE_DATA;
  while (status == ZVZIP_MORE_DATA) {
    uint32_t delivered = 0;
    status = ExtractItem(zip.get(), index, piece, kPieceSize, &delivered);
    if (status == ZVZIP_MORE_DATA && delivered > 0) {
      if (!extracted.Write(piece, delivered)) {
        extracted.Close();
        DeleteFileA(extracted_path.c_str());
        return UR_UPDATEWIZARD_CANT_WRITE_WIZARDFILE;
      }
      written += delivered;
    }
  }
  // A damaged item, or one that is not the size its directory entry says: what was written
  // must never replace the run wizard.
  if (status != ZVZIP_OK || written != declared) {
    ZVTrace("run wizard item cannot be taken out (0x%x, %lld of %lld bytes)", static_cast<unsigned>(status),
            static_cast<long long>(written), static_cast<long long>(declared));
    extracted.Close();
    DeleteFileA(extracted_path.c_str());
    return UR_WIZARDTHREAD_EXTRACT;
  }

  FILETIME creation, access, modification;
  const auto to_file_time = [](uint64_t value, FILETIME* time) -> const FILETIME* {
    if (value == 0) return nullptr;
    time->dwLowDateTime = static_cast<DWORD>(value);
    time->dwHighDateTime = static_cast<DWORD>(value >> 32);
    return time;
  };
  SetFileTime(extracted.GetHandle(), to_file_time(entry.creation_time, &creation),
              to_file_time(entry.access_time, &access), to_file_time(entry.modification_time, &modification));
  extracted.Close();

  // A read-only old file would refuse to be replaced.
  const std::string& wizard_path = GetUpdateValues().run_wizard_path;
  if (FileExists(wizard_path)) SetFileAttributesA(wizard_path.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (!MoveFileExA(extracted_path.c_str(), wizard_path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    ZVTrace("run wizard cannot be replaced (%lu)", GetLastError());
    DeleteFileA(extracted_path.c_str());
    return UR_UPDATEWIZARD_CANT_RENAME_WIZARDFILE;
  }
  SetFileAttributesA(wizard_path.c_str(), FILE_ATTRIBUTE_NORMAL);
  return UR_SUCCESS;
}

}  // namespace

bool PrepareWizardPath() {
  ZVUpdateValues& values = GetUpdateValues();
  char app_data[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, app_data))) {
    values.run_wizard_folder.clear();
    values.run_wizard_path.clear();
    return false;
  }
  values.run_wizard_folder = std::string(app_data) + "\\zarvo";
  values.run_wizard_path = values.run_wizard_folder + "\\" + kWizardFileName;
  if (FolderExists(values.run_wizard_folder)) return FileExists(values.run_wizard_path);
  CreateFolderTree(values.run_wizard_folder.c_str());
  return false;
}

UpdateResult CheckWizard(bool* needs_update) {
  CZVUpdateManager& manager = CZVUpdateManager::Instance();
  if (!manager.ReadScript()) return UR_CANT_READPATCHSCRIPT;
  *needs_update = true;
  const bool present = PrepareWizardPath();
  // Left behind by an update that was cut off; this process holds the only right to them.
  if (!GetUpdateValues().run_wizard_path.empty()) {
    DeleteFileA(ArchivePath().c_str());
    DeleteFileA(ExtractedPath().c_str());
  }
  if (!present) return UR_SUCCESS;

  const std::string& wizard_path = GetUpdateValues().run_wizard_path;
  CFileVersionInfo version;
  if (!version.Create(wizard_path.c_str())) return UR_SUCCESS;
  const CSentenceParse& script = manager.parser();
  if (script.wizard_version.size() > 1 && script.wizard_file_url.size() > 1) {
    if (CheckWizardUrl(script.wizard_file_url) != UR_SUCCESS) return UR_INVALID_URL;
    if (WizardVersionsMatch(script.wizard_version, version.GetFileVersion())) {
      const DWORD attributes = GetFileAttributesA(wizard_path.c_str());
      const DWORD unwanted = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & unwanted) != 0) {
        SetFileAttributesA(wizard_path.c_str(), attributes & ~unwanted);
      }
      *needs_update = false;
    }
  }
  return UR_SUCCESS;
}

UpdateResult UpdateWizardFile() {
  const CZVUpdateManager& manager = CZVUpdateManager::Instance();
  const CSentenceParse& script = manager.parser();
  if (GetUpdateValues().run_wizard_path.empty()) return UR_UPDATEWIZARD_CANT_OPEN_FILE;
  // Whether or not an installed run wizard had its version compared, nothing is fetched from
  // outside the accepted bases.
  if (!script.wizard_file_url.empty() && CheckWizardUrl(script.wizard_file_url) != UR_SUCCESS) {
    return UR_INVALID_URL;
  }
  // With release keys built in, nothing more is fetched before the release proved itself.
  std::string verified_hash_list;
  const bool signed_releases = !BuiltInReleaseKeys().empty();
  if (signed_releases) {
    const UpdateResult checked =
        CheckSignedRelease(GetUpdateValues().script_url, manager.script_bytes(), &verified_hash_list);
    if (checked != UR_SUCCESS) return checked;
  }
  std::unique_ptr<char[]> piece(new (std::nothrow) char[kPieceSize]);
  if (!piece) return UR_NOT_ENOUGH_MEMORY;
  const std::string archive_path = ArchivePath();
  UpdateResult code =
      DownloadArchive(script, archive_path, piece.get(), signed_releases ? &verified_hash_list : nullptr);
  if (code == UR_SUCCESS) code = ExtractWizard(archive_path, piece.get());
  DeleteFileA(archive_path.c_str());
  return code;
}
