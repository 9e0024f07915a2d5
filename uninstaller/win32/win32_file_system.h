// The file-system seam of the guard and the deletion on Windows. Paths are opened with the
// "\\?\" prefix (so trees deeper than MAX_PATH characters are reached); entries are opened
// relative to their folder's handle without following a link there, folders are listed from
// their handle, and objects are deleted through their handle.
//
// Where an object is comes from GetFinalPathNameByHandleW, looked up at run time (systems
// before Windows Vista lack it and give no location). Identities are the volume serial
// number and file index of GetFileInformationByHandle. A file opened through its folder
// for deletion takes its folder's volume serial instead of asking the volume again (on Wine
// that query is a round trip to another process per file): opened without following a
// link, it is on its folder's volume, and a link the system followed anyway is caught by
// its location.
//
// Threading: one object per thread; nodes are handles it owns until closed.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "deletion_file_system.h"
#include "scoped_handle.h"

class CWin32FileSystem : public IDeletionFileSystem {
 public:
  CWin32FileSystem();
  CWin32FileSystem(const CWin32FileSystem&) = delete;
  CWin32FileSystem& operator=(const CWin32FileSystem&) = delete;

  OpenStatus OpenPath(const std::wstring& path, OpenPurpose purpose, NodeId* node, NodeFacts* facts) override;
  OpenStatus OpenEntry(NodeId folder, const std::wstring& name, OpenPurpose purpose, NodeId* node,
                       NodeFacts* facts) override;
  bool ListFolder(NodeId folder, std::vector<FolderEntry>* entries) override;
  bool DeleteOnClose(NodeId node) override;
  bool ClearReadOnly(NodeId node) override;
  void Close(NodeId node) override;

 private:
  typedef DWORD(WINAPI* FinalPathFn)(HANDLE, LPWSTR, DWORD, DWORD);

  struct Node {
    CScopedKernelHandle handle;
    DWORD volume_serial;  // of the volume the object is on
  };

  OpenStatus Keep(HANDLE handle, OpenPurpose purpose, NodeId* node, NodeFacts* facts);
  // For a file opened through its folder for deletion: its facts without a volume query.
  // False (opened left as it was) when the object is a folder or its attributes cannot be
  // read; the caller then keeps it with the full facts.
  bool KeepEntryFile(CScopedKernelHandle* opened, DWORD folder_volume_serial, NodeId* node, NodeFacts* facts);
  void Store(CScopedKernelHandle handle, DWORD volume_serial, NodeId* node);
  const Node* NodeOf(NodeId node) const;
  HANDLE HandleOf(NodeId node) const;
  std::wstring LocationOf(HANDLE handle) const;

  std::map<NodeId, Node> nodes_;
  NodeId next_node_ = 1;
  FinalPathFn final_path_;
};

// "\\?\C:\x" for "C:\x" and "\\?\UNC\server\share\x" for "\\server\share\x"; path must be
// absolute and normalised. A volume root gets its trailing '\'.
std::wstring ExtendedLengthPath(const std::wstring& path);

// The normalised location a final path names ("\\?\C:\x" gives "C:\x", "\\?\UNC\s\sh\" gives
// "\\s\sh"); empty for any other form (a volume GUID path, a device path).
std::wstring LocationFromFinalPath(const std::wstring& final_path);
