// The folders a deletion may never touch, known both by their paths and by their identities,
// so that a path reaching one through a link, a junction, a drive alias, a share or a short
// name is recognised as well as its plain spelling.
//
// Two scopes: the Windows folder is protected with everything inside it; every other
// system or user folder (program files, profiles, desktop, documents, application data...)
// is protected itself, and so is every folder that holds one, while folders inside it (a
// game's folder under program files) may go.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "deletion_file_system.h"
#include "path_rules.h"

enum class ProtectedScope { kFolderItself, kWholeTree };

struct ProtectedFolder {
  std::wstring path;
  ProtectedScope scope;
};

class CProtectedSet {
 public:
  // Learns each folder's identity and the identities of the real folders above it through
  // file_system, now: identities are compared within one run only. Folders whose paths
  // cannot be normalised are left out; those that cannot be opened are known by path only.
  // facts must outlive the set.
  CProtectedSet(const std::vector<ProtectedFolder>& folders, IDeletionFileSystem* file_system,
                const IPathFacts* facts);

  // By text: kInsideWindows, kProtectedFolder or kAllowed for a normalised path.
  PathVerdict CheckPath(const std::wstring& normalized) const;
  // By identity: the object is a protected folder (kInsideWindows for the Windows folder,
  // else kProtectedFolder), holds one (kProtectedFolder), or neither (kAllowed).
  PathVerdict CheckIdentity(const FileIdentity& identity) const;
  // Whether the folder is one whose whole tree is protected.
  bool IsWholeTree(const FileIdentity& identity) const;

 private:
  struct TextEntry {
    std::wstring comparable;  // normalised, upper case
    ProtectedScope scope;
  };
  void AddText(const std::wstring& normalized, ProtectedScope scope);
  void AddIdentities(const std::wstring& normalized, ProtectedScope scope, IDeletionFileSystem* file_system,
                     CProvenFolders* proven);

  const IPathFacts* facts_;
  std::vector<TextEntry> text_;
  std::map<FileIdentity, ProtectedScope> folders_;
  std::set<FileIdentity> holders_;
};
