// Windows file-system calls of the guard and the folder tree deletion.
#include "win32_file_system.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "nt_file_api.h"

namespace {

// Buffer size for each directory query. One call returns as many records as fit, and ListFolder
// repeats the call until the system reports no more files.
constexpr size_t kListingBufferBytes = 64 * 1024;

struct Rights {
  ACCESS_MASK access;
  ULONG share;
};

// Every case includes SYNCHRONIZE, which OpenEntry's FILE_SYNCHRONOUS_IO_NONALERT needs. The
// folder purposes share without FILE_SHARE_DELETE, so while the handle stays open no other process
// can open the folder with DELETE access, which also stops a rename.
Rights RightsFor(OpenPurpose purpose) {
  switch (purpose) {
    case OpenPurpose::kInspect:
      return {FILE_READ_ATTRIBUTES | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE};
    case OpenPurpose::kHoldFolder:
      return {FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE};
    case OpenPurpose::kWalkFolder:
      // Only this purpose and kDeleteFile carry DELETE, which DeleteOnClose needs.
      // FILE_WRITE_ATTRIBUTES is in kDeleteFile only, for ClearReadOnly, so both calls fail on a
      // handle opened with the fallback rights.
      return {FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | DELETE | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE};
    case OpenPurpose::kDeleteFile:
      return {DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES | SYNCHRONIZE,
              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE};
  }
  return {0, 0};
}

// The rights to ask for once the full ones were refused (attempt 1, 2...), or false: a
// folder that may not be deleted (or that another process holds, as its current folder)
// can still be emptied, then one that another process opened for deletion can still be
// listed without being held; a file whose attributes may not change can still be deleted.
bool FallbackRights(OpenPurpose purpose, int attempt, Rights* rights) {
  // Traced for kWalkFolder: attempt 1 used the full rights, attempt 2 uses the kHoldFolder rights
  // without DELETE, and attempt 3 adds FILE_SHARE_DELETE. A third refusal returns false, and
  // kInspect never gets a retry.
  if (purpose == OpenPurpose::kWalkFolder && attempt == 1) {
    *rights = RightsFor(OpenPurpose::kHoldFolder);
    return true;
  }
  if ((purpose == OpenPurpose::kWalkFolder && attempt == 2) || (purpose == OpenPurpose::kHoldFolder && attempt == 1)) {
    rights->share |= FILE_SHARE_DELETE;
    return true;
  }
  if (purpose == OpenPurpose::kDeleteFile && attempt == 1) {
    rights->access &= ~static_cast<ACCESS_MASK>(FILE_WRITE_ATTRIBUTES);
    return true;
  }
  return false;
}

bool IsFolderPurpose(OpenPurpose purpose) {
  return purpose == OpenPurpose::kHoldFolder || purpose == OpenPurpose::kWalkFolder;
}

bool IsMissingError(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// Only these two errors lead to a retry with fewer rights. Every other error except a missing path
// ends the open as kFailed.
bool IsRefusedError(DWORD error) { return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION; }

bool IsRefusedStatus(NTSTATUS status) { return status == kStatusAccessDenied || status == kStatusSharingViolation; }

bool IsMissingStatus(NTSTATUS status) {
  return status == kStatusObjectNameNotFound || status == kStatusObjectPathNotFound || status == kStatusNoSuchFile;
}

// True when the path names its volume alone: it splits, and no segment follows the volume.
bool IsVolumeRoot(const std::wstring& path) {
  std::wstring volume;
  std::vector<std::wstring> segments;
  return SplitNormalizedPath(path, &volume, &segments) && segments.empty();
}

// A name that opened relative to a folder could reach outside it.
bool IsPlainName(const std::wstring& name) {
  if (name.empty() || name == L"." || name == L".." || name.size() > 32767 / sizeof(wchar_t)) return false;
  return name.find_first_of(L"\\/:") == std::wstring::npos;
}

}  // namespace

std::wstring ExtendedLengthPath(const std::wstring& path) {
  // "\\?\C:" without a trailing backslash names the volume device, not its root folder, so "C:"
  // becomes "\\?\C:\".
  const std::wstring root = IsVolumeRoot(path) ? L"\\" : L"";
  if (path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\') return L"\\\\?\\UNC\\" + path.substr(2) + root;
  return L"\\\\?\\" + path + root;
}

std::wstring LocationFromFinalPath(const std::wstring& final_path) {
  std::wstring location;
  if (final_path.compare(0, 8, L"\\\\?\\UNC\\") == 0) {
    location = L"\\\\" + final_path.substr(8);
  } else if (final_path.compare(0, 4, L"\\\\?\\") == 0) {
    location = final_path.substr(4);
  } else {
    return std::wstring();
  }
  while (!location.empty() && location.back() == L'\\') location.pop_back();
  std::wstring volume;
  std::vector<std::wstring> segments;
  if (location.find_first_of(L"?*") != std::wstring::npos || !SplitNormalizedPath(location, &volume, &segments)) {
    return std::wstring();
  }
  return location;
}

CWin32FileSystem::CWin32FileSystem()
    : final_path_(reinterpret_cast<FinalPathFn>(reinterpret_cast<void*>(
          GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetFinalPathNameByHandleW")))) {}

std::wstring CWin32FileSystem::LocationOf(HANDLE handle) const {
  if (final_path_ == nullptr) return std::wstring();
  // The buffer starts with MAX_PATH + 1 characters. If the path needs 300 characters with its
  // terminator, the first call returns 300 and the buffer grows to 301. The second call then
  // returns 299, its length without the terminator, which is below the buffer size. A path that
  // grew again in between gives the empty location.
  std::wstring buffer(MAX_PATH + 1, L'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    const DWORD length = final_path_(handle, &buffer[0], static_cast<DWORD>(buffer.size()), 0);
    if (length == 0) return std::wstring();
    if (length < buffer.size()) {
      buffer.resize(length);
      return LocationFromFinalPath(buffer);
    }
    buffer.assign(length + 1, L'\0');  // length is then the size needed
  }
  return std::wstring();
}

OpenStatus CWin32FileSystem::Keep(HANDLE handle, OpenPurpose purpose, NodeId* node, NodeFacts* facts) {
  CScopedKernelHandle owned(handle);
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(owned.Get(), &information)) return OpenStatus::kFailed;
  if (IsFolderPurpose(purpose) && (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return OpenStatus::kFailed;
  }
  facts->attributes = information.dwFileAttributes;
  facts->identity.volume = information.dwVolumeSerialNumber;
  facts->identity.index = (static_cast<uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
  facts->location = LocationOf(owned.Get());
  Store(std::move(owned), information.dwVolumeSerialNumber, node);
  return OpenStatus::kOpened;
}

bool CWin32FileSystem::KeepEntryFile(CScopedKernelHandle* opened, DWORD folder_volume_serial, NodeId* node,
                                     NodeFacts* facts) {
  const HANDLE handle = opened->Get();
  FILE_BASIC_INFORMATION basic = {};
  FILE_INTERNAL_INFORMATION internal = {};
  IO_STATUS_BLOCK io_status = {};
  if (NtQueryInformationFile(handle, &io_status, &basic, sizeof(basic), FileBasicInformation) != kStatusSuccess ||
      (basic.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
      NtQueryInformationFile(handle, &io_status, &internal, sizeof(internal), FileInternalInformation) !=
          kStatusSuccess) {
    return false;
  }
  facts->attributes = basic.FileAttributes;
  facts->identity.volume = folder_volume_serial;
  // IndexNumber is the same file index that GetFileInformationByHandle gives in high and low
  // halves, so both ways of keeping a node yield comparable identities.
  facts->identity.index = static_cast<uint64_t>(internal.IndexNumber.QuadPart);
  facts->location = LocationOf(handle);
  // The handle is moved out of *opened only here, so every false return leaves the caller still
  // owning it.
  Store(std::move(*opened), folder_volume_serial, node);
  return true;
}

void CWin32FileSystem::Store(CScopedKernelHandle handle, DWORD volume_serial, NodeId* node) {
  *node = next_node_++;
  Node& stored = nodes_[*node];
  stored.handle = std::move(handle);
  stored.volume_serial = volume_serial;
}

const CWin32FileSystem::Node* CWin32FileSystem::NodeOf(NodeId node) const {
  const auto found = nodes_.find(node);
  return found == nodes_.end() ? nullptr : &found->second;
}

HANDLE CWin32FileSystem::HandleOf(NodeId node) const {
  const Node* found = NodeOf(node);
  return found == nullptr ? nullptr : found->handle.Get();
}

OpenStatus CWin32FileSystem::OpenPath(const std::wstring& path, OpenPurpose purpose, NodeId* node, NodeFacts* facts) {
  const std::wstring extended = ExtendedLengthPath(path);
  Rights rights = RightsFor(purpose);
  for (int attempt = 1;; ++attempt) {
    // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder.
    const HANDLE handle = CreateFileW(extended.c_str(), rights.access, rights.share, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle != INVALID_HANDLE_VALUE) return Keep(handle, purpose, node, facts);
    const DWORD error = GetLastError();
    if (IsMissingError(error)) return OpenStatus::kMissing;
    if (!IsRefusedError(error) || !FallbackRights(purpose, attempt, &rights)) return OpenStatus::kFailed;
  }
}

OpenStatus CWin32FileSystem::OpenEntry(NodeId folder, const std::wstring& name, OpenPurpose purpose, NodeId* node,
                                       NodeFacts* facts) {
  const Node* folder_node = NodeOf(folder);
  if (folder_node == nullptr || !IsPlainName(name)) return OpenStatus::kFailed;
  const HANDLE folder_handle = folder_node->handle.Get();
  // The name is copied because UNICODE_STRING's Buffer is not const. The copy stays alive through
  // every NtCreateFile attempt below.
  std::wstring name_buffer = name;
  UNICODE_STRING unicode_name;
  unicode_name.Buffer = &name_buffer[0];
  unicode_name.Length = unicode_name.MaximumLength = static_cast<USHORT>(name_buffer.size() * sizeof(wchar_t));
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &unicode_name, OBJ_CASE_INSENSITIVE, folder_handle, nullptr);
  // FILE_OPEN_REPARSE_POINT opens a link itself rather than its target. FILE_DIRECTORY_FILE makes
  // a folder purpose fail on a file. Synchronous I/O lets ListFolder query without an event.
  const ULONG options = FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT | FILE_OPEN_FOR_BACKUP_INTENT |
                        (IsFolderPurpose(purpose) ? FILE_DIRECTORY_FILE : 0);
  Rights rights = RightsFor(purpose);
  for (int attempt = 1;; ++attempt) {
    HANDLE handle = nullptr;
    IO_STATUS_BLOCK io_status = {};
    const NTSTATUS status = NtCreateFile(&handle, rights.access, &attributes, &io_status, nullptr, 0, rights.share,
                                         FILE_OPEN, options, nullptr, 0);
    if (status == kStatusSuccess) {
      CScopedKernelHandle opened(handle);
      // For kDeleteFile the lighter KeepEntryFile is tried first. When it declines, the handle it
      // left alone goes to Keep, which asks the volume for full facts.
      if (purpose == OpenPurpose::kDeleteFile && KeepEntryFile(&opened, folder_node->volume_serial, node, facts)) {
        return OpenStatus::kOpened;
      }
      return Keep(opened.Release(), purpose, node, facts);
    }
    if (IsMissingStatus(status)) return OpenStatus::kMissing;
    if (!IsRefusedStatus(status) || !FallbackRights(purpose, attempt, &rights)) return OpenStatus::kFailed;
  }
}

bool CWin32FileSystem::ListFolder(NodeId folder, std::vector<FolderEntry>* entries) {
  entries->clear();
  const HANDLE handle = HandleOf(folder);
  if (handle == nullptr) return false;
  std::vector<ULONGLONG> buffer(kListingBufferBytes / sizeof(ULONGLONG));  // 8-byte aligned
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(buffer.data());
  const size_t name_offset = offsetof(FILE_BOTH_DIR_INFORMATION, FileName);
  // The first query restarts at the folder's first entry, and later queries continue from where
  // the last one stopped. Entries accumulate across batches.
  for (BOOLEAN restart = TRUE;; restart = FALSE) {
    IO_STATUS_BLOCK io_status = {};
    const NTSTATUS status = NtQueryDirectoryFile(handle, nullptr, nullptr, nullptr, &io_status, buffer.data(),
                                                 static_cast<ULONG>(kListingBufferBytes), FileBothDirectoryInformation,
                                                 FALSE, nullptr, restart);
    if (status == kStatusNoMoreFiles) return true;
    if (status != kStatusSuccess) {
      // A failed query drops the partial listing, so a caller never takes part of a folder for the
      // whole of it.
      entries->clear();
      return false;
    }
    // The system's answer is read within what it says it wrote, and within the buffer.
    const size_t filled = io_status.Information < kListingBufferBytes ? io_status.Information : kListingBufferBytes;
    // A record is read only when its fixed part fits within filled, and its name only when the
    // name fits too. A record that reaches past filled ends this batch.
    for (size_t offset = 0; offset + name_offset <= filled;) {
      const auto* information = reinterpret_cast<const FILE_BOTH_DIR_INFORMATION*>(bytes + offset);
      if (offset + name_offset + information->FileNameLength > filled) break;
      const std::wstring name(information->FileName, information->FileNameLength / sizeof(wchar_t));
      if (name != L"." && name != L"..") {
        // ShortNameLength is a signed byte count, so it is read as unsigned and capped at the size
        // of the ShortName array.
        const size_t short_bytes = (std::min)(static_cast<size_t>(static_cast<unsigned char>(information->ShortNameLength)),
                                              sizeof(information->ShortName));
        entries->push_back(FolderEntry{name, std::wstring(information->ShortName, short_bytes / sizeof(wchar_t)),
                                       information->FileAttributes});
      }
      if (information->NextEntryOffset == 0) break;
      offset += information->NextEntryOffset;
    }
  }
}

bool CWin32FileSystem::DeleteOnClose(NodeId node) {
  const HANDLE handle = HandleOf(node);
  if (handle == nullptr) return false;
  // Marks the object to be removed when its last handle closes. Here that is Close(node), unless
  // another process also holds a handle.
  DispositionInformation disposition = {TRUE};
  IO_STATUS_BLOCK io_status = {};
  return NtSetInformationFile(handle, &io_status, &disposition, sizeof(disposition), FileDispositionInformation) ==
         kStatusSuccess;
}

bool CWin32FileSystem::ClearReadOnly(NodeId node) {
  const HANDLE handle = HandleOf(node);
  if (handle == nullptr) return false;
  FILE_BASIC_INFORMATION basic = {};
  IO_STATUS_BLOCK io_status = {};
  if (NtQueryInformationFile(handle, &io_status, &basic, sizeof(basic), FileBasicInformation) != kStatusSuccess) {
    return false;
  }
  ULONG attributes = basic.FileAttributes & ~static_cast<ULONG>(FILE_ATTRIBUTE_READONLY);
  FILE_BASIC_INFORMATION change = {};  // zero times stay as they are
  // A FileAttributes of 0 in this call means "leave unchanged". So a file whose only attribute was
  // read-only (0x1) is set to FILE_ATTRIBUTE_NORMAL (0x80) instead.
  change.FileAttributes = attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
  return NtSetInformationFile(handle, &io_status, &change, sizeof(change), FileBasicInformation) == kStatusSuccess;
}

void CWin32FileSystem::Close(NodeId node) { nodes_.erase(node); }
