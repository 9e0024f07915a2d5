// Deletion of a checked install folder tree, entry by entry, with progress and a cancel flag.
//
// Each folder is opened (held so that others can neither delete nor rename it), listed from
// its node, and its entries are handled in the reverse of the listing order: files get their
// name shown, are deleted, and when that fails get their read-only attribute cleared and one
// more try; folders are deleted by the same procedure and then removed. Every entry is
// opened through its folder's node and proven to be the listed entry before it is changed.
// Links (junctions, symbolic links) are removed as links where the system can remove the
// link itself, and are otherwise left; they are never entered, so nothing below a link's
// target is touched. A protected folder met inside the tree is left with what holds it.
// Failures are left in place and the walk goes on.
//
// Threading: runs on the deletion worker; the cancel flag is set by another thread and read
// before each entry.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "deletion_file_system.h"
#include "install_path_guard.h"
#include "protected_set.h"

// Where the deletion reports its progress (the status window).
class IDeletionProgress {
 public:
  virtual ~IDeletionProgress() = default;
  virtual void SetRange(uint32_t upper) = 0;
  virtual void SetPosition(uint32_t position) = 0;
  virtual void ShowFileName(const std::wstring& name) = 0;
};

enum class DeletionOutcome {
  kCompleted,         // the walk went through and the folder is gone (or was not there)
  kEntriesLeft,       // the walk went through, but entries it could not delete keep the folder
  kCancelled,         // the cancel flag stopped it; the folder stays
  kChanged,           // the folder is no longer the one the guard checked: nothing deleted
  kProtectedInside,   // a protected folder was found inside and left, with the folders above it
};

class CFolderTreeDeleter {
 public:
  // The objects must outlive the deleter.
  CFolderTreeDeleter(IDeletionFileSystem* file_system, const IPathFacts* facts, const CProtectedSet* protected_set,
                     IDeletionProgress* progress, const std::atomic<bool>* cancel);

  // Deletes the folder the guard allowed and everything below it, then looks whether it is
  // gone: what could not be deleted is reported, not taken for success.
  DeletionOutcome DeleteTree(const CheckedTarget& target);

  // Deletes one checked file (or a link in its place), once, without touching attributes.
  // True when it went.
  bool DeleteSingleFile(const CheckedTarget& target);

  // Entries handled so far: the progress bar's position.
  uint32_t processed() const { return processed_; }
  // Entries found so far in every folder listed: the progress bar's upper bound.
  uint32_t discovered() const { return discovered_; }

 private:
  // Opens the target's folder and finds the target's entry there; false when it is gone or
  // the folder is not the one checked (changed is then set).
  bool FindTarget(const CheckedTarget& target, CScopedNode* parent, FolderEntry* entry, bool* changed);
  // Whether the entry is still the object the guard checked.
  bool IsCheckedEntry(NodeId parent, const FolderEntry& entry, const CheckedTarget& target);
  DeletionOutcome WalkTree(const CheckedTarget& target);
  bool DeleteFolder(NodeId folder, const std::wstring& location);
  bool HandleEntry(NodeId folder, const std::wstring& location, const FolderEntry& entry);
  void DeleteFileEntry(NodeId folder, const std::wstring& expected, const FolderEntry& entry);
  bool RemoveLink(NodeId folder, const std::wstring& expected, const FolderEntry& entry);

  IDeletionFileSystem* file_system_;
  const IPathFacts* facts_;
  const CProtectedSet* protected_;
  IDeletionProgress* progress_;
  const std::atomic<bool>* cancel_;
  uint32_t processed_ = 0;
  uint32_t discovered_ = 0;
  bool protected_inside_ = false;
};
