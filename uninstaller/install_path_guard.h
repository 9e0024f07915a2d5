// Decides whether a path the registry names (the install folder, or the icon file) may be
// deleted, by its text and then by what it really is on this system: the real folders above
// it (links, junctions and drive aliases resolved) must not be the Windows folder, and the
// object itself must be no protected folder and hold none. The outcome records the identities
// it checked, so that the deletion removes exactly that object or nothing.
#pragma once

#include <string>

#include "deletion_file_system.h"
#include "path_rules.h"
#include "protected_set.h"

// An object the guard allowed, as the deletion must find it again.
struct CheckedTarget {
  bool present = false;          // false: nothing there, nothing to delete
  std::wstring parent;           // the real location of the folder that holds it
  FileIdentity parent_identity;
  std::wstring name;             // its long name in that folder
  FileIdentity identity;         // what its entry is when opened
};

enum class TargetKind {
  kInstallFolder,  // a folder tree
  kIconFile,       // one shortcut or icon file
};

class CInstallPathGuard {
 public:
  // The three objects must outlive the guard.
  CInstallPathGuard(const CProtectedSet* protected_set, IDeletionFileSystem* file_system, const IPathFacts* facts);

  // The verdict on path; when it is kAllowed, target says what to delete (if anything).
  PathVerdict Check(const std::wstring& path, TargetKind kind, CheckedTarget* target) const;

 private:
  // The checks on the real folders above the object and on the object, through the file system.
  PathVerdict CheckIdentity(const std::wstring& parent, const std::wstring& name, TargetKind kind,
                            CheckedTarget* target) const;
  // The checks on one listed entry (at location) and on what its path reaches.
  PathVerdict CheckEntry(const std::wstring& location, const FolderEntry& entry, const NodeFacts& entry_facts,
                         TargetKind kind) const;

  const CProtectedSet* protected_;
  IDeletionFileSystem* file_system_;
  const IPathFacts* facts_;
};
