// The folder tree walk of the uninstaller.
#include "folder_tree_deleter.h"

#include <vector>

namespace {

// A listed name that could reach elsewhere when opened through its folder.
bool IsUsableName(const std::wstring& name) {
  // Refused: empty names, "." and "..", and any name with a separator or a colon, since opening it
  // relative to the folder could reach another place. The walk skips such entries.
  if (name.empty() || name == L"." || name == L"..") return false;
  return name.find_first_of(L"\\/:") == std::wstring::npos;
}

bool IsFolder(uint32_t attributes) { return (attributes & kAttributeDirectory) != 0; }
bool IsLink(uint32_t attributes) { return (attributes & kAttributeReparsePoint) != 0; }

}  // namespace

CFolderTreeDeleter::CFolderTreeDeleter(IDeletionFileSystem* file_system, const IPathFacts* facts,
                                       const CProtectedSet* protected_set, IDeletionProgress* progress,
                                       const std::atomic<bool>* cancel)
    : file_system_(file_system), facts_(facts), protected_(protected_set), progress_(progress), cancel_(cancel) {}

// The parent is reopened by path and must still be the checked folder (same identity), else
// changed is set. The target must be listed under exactly its checked name; an unlistable parent
// reads as the target gone.
bool CFolderTreeDeleter::FindTarget(const CheckedTarget& target, CScopedNode* parent, FolderEntry* entry,
                                    bool* changed) {
  *changed = false;
  if (!target.present) return false;
  NodeFacts parent_facts;
  if (file_system_->OpenPath(target.parent, OpenPurpose::kHoldFolder, parent->Receive(), &parent_facts) !=
          OpenStatus::kOpened ||
      parent_facts.identity != target.parent_identity) {
    *changed = true;
    return false;
  }
  std::vector<FolderEntry> entries;
  file_system_->ListFolder(parent->Get(), &entries);
  for (const FolderEntry& listed : entries) {
    if (listed.name == target.name) {
      *entry = listed;
      return true;
    }
  }
  return false;  // gone since the check
}

DeletionOutcome CFolderTreeDeleter::DeleteTree(const CheckedTarget& target) {
  const DeletionOutcome outcome = WalkTree(target);
  if (outcome != DeletionOutcome::kCompleted) return outcome;
  // Every node of the walk is closed by now, so what was marked for deletion is gone.
  CScopedNode parent(file_system_);
  FolderEntry entry;
  bool changed = false;
  // After a completed walk, a target that is still listed means that it, or something inside it,
  // could not go.
  return FindTarget(target, &parent, &entry, &changed) ? DeletionOutcome::kEntriesLeft : DeletionOutcome::kCompleted;
}

DeletionOutcome CFolderTreeDeleter::WalkTree(const CheckedTarget& target) {
  CScopedNode parent(file_system_);
  FolderEntry entry;
  bool changed = false;
  if (!FindTarget(target, &parent, &entry, &changed)) {
    // A target absent at the check, or gone since, counts as deleted; only a changed parent
    // reports kChanged.
    return changed ? DeletionOutcome::kChanged : DeletionOutcome::kCompleted;
  }
  if (!IsFolder(entry.attributes) && !IsLink(entry.attributes)) return DeletionOutcome::kCompleted;  // a file stays
  // The entry must open as the very object that was checked, else nothing is touched.
  if (!IsCheckedEntry(parent.Get(), entry, target)) return DeletionOutcome::kChanged;
  const std::wstring expected = target.parent + L"\\" + entry.name;
  if (IsLink(entry.attributes)) {
    RemoveLink(parent.Get(), expected, entry);
    // A link target is removed as a link only, and kCompleted is reported whether or not that
    // removal succeeded.
    return DeletionOutcome::kCompleted;
  }

  CScopedNode folder(file_system_);
  NodeFacts facts;
  if (file_system_->OpenEntry(parent.Get(), entry.name, OpenPurpose::kWalkFolder, folder.Receive(), &facts) !=
      OpenStatus::kOpened) {
    // A folder that cannot be opened is left with kCompleted; DeleteTree's recheck then still
    // finds it listed and answers kEntriesLeft.
    return DeletionOutcome::kCompleted;
  }
  if (facts.identity != target.identity) return DeletionOutcome::kChanged;
  if (!IsProvenEntry(facts, expected, true, *facts_)) {
    // The folder's own node closes before RemoveLink opens the entry again, so it no longer holds
    // the entry against deletion.
    folder.Close();
    RemoveLink(parent.Get(), expected, entry);
    return DeletionOutcome::kCompleted;
  }
  if (protected_->CheckIdentity(facts.identity) != PathVerdict::kAllowed) return DeletionOutcome::kProtectedInside;
  // DeleteFolder returns false only when cancel_ is seen, here or in any nested folder, so false
  // means cancelled. Folders are walked under the system's own location when it gives one.
  if (!DeleteFolder(folder.Get(), facts.location.empty() ? expected : facts.location)) {
    return DeletionOutcome::kCancelled;
  }
  // HandleEntry sets protected_inside_ for any protected folder it met below and left in place.
  return protected_inside_ ? DeletionOutcome::kProtectedInside : DeletionOutcome::kCompleted;
}

bool CFolderTreeDeleter::DeleteSingleFile(const CheckedTarget& target) {
  CScopedNode parent(file_system_);
  FolderEntry entry;
  bool changed = false;
  // Folders are refused here; a file or link target goes when its node closes at the end of this
  // method.
  if (!FindTarget(target, &parent, &entry, &changed) || IsFolder(entry.attributes)) return false;
  if (!IsCheckedEntry(parent.Get(), entry, target)) return false;
  const std::wstring expected = target.parent + L"\\" + entry.name;
  if (IsLink(entry.attributes)) return RemoveLink(parent.Get(), expected, entry);
  CScopedNode file(file_system_);
  NodeFacts facts;
  if (file_system_->OpenEntry(parent.Get(), entry.name, OpenPurpose::kDeleteFile, file.Receive(), &facts) !=
      OpenStatus::kOpened) {
    return false;
  }
  if (facts.identity != target.identity) return false;
  if (!IsProvenEntry(facts, expected, false, *facts_)) {
    // A link the listing did not show as one: only the link itself may go.
    return IsProvenLink(facts, expected, *facts_) && file_system_->DeleteOnClose(file.Get());
  }
  // Unlike DeleteFileEntry, a refused delete is not retried after clearing the read-only
  // attribute.
  return file_system_->DeleteOnClose(file.Get());
}

bool CFolderTreeDeleter::IsCheckedEntry(NodeId parent, const FolderEntry& entry, const CheckedTarget& target) {
  CScopedNode node(file_system_);
  NodeFacts facts;
  return file_system_->OpenEntry(parent, entry.name, OpenPurpose::kInspect, node.Receive(), &facts) ==
             OpenStatus::kOpened &&
         facts.identity == target.identity;
}

bool CFolderTreeDeleter::DeleteFolder(NodeId folder, const std::wstring& location) {
  std::vector<FolderEntry> entries;
  file_system_->ListFolder(folder, &entries);  // an unreadable folder has no entries to handle
  // The progress range grows as folders are listed: a top folder with 3 entries sets it to 3, and
  // a subfolder with 5 then raises it to 8.
  const uint32_t count = static_cast<uint32_t>(entries.size());
  progress_->SetRange(discovered_ + count);
  discovered_ += count;

  // Entries are handled in reverse listing order. Cancellation is checked before each one and ends
  // the walk at once, leaving the rest.
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
    if (cancel_->load()) return false;
    if (!HandleEntry(folder, location, *entry)) return false;
    // Every entry counts as processed, skipped or failed ones too, and a subfolder only after its
    // whole subtree.
    ++processed_;
    progress_->SetPosition(processed_);
  }
  // Each child's node closed as HandleEntry returned, so children marked to go are already gone
  // and the folder may be empty by now.
  file_system_->DeleteOnClose(folder);  // goes when its node closes, if empty; failure ignored
  return true;
}

bool CFolderTreeDeleter::HandleEntry(NodeId folder, const std::wstring& location, const FolderEntry& entry) {
  // A skipped entry still counts as handled. True keeps the walk going, and false is passed up
  // only from a cancelled nested DeleteFolder.
  if (!IsUsableName(entry.name)) return true;
  const std::wstring expected = location + L"\\" + entry.name;
  if (IsLink(entry.attributes)) {
    RemoveLink(folder, expected, entry);
    return true;
  }
  if (!IsFolder(entry.attributes)) {
    DeleteFileEntry(folder, expected, entry);
    return true;
  }
  CScopedNode child(file_system_);
  NodeFacts facts;
  if (file_system_->OpenEntry(folder, entry.name, OpenPurpose::kWalkFolder, child.Receive(), &facts) !=
      OpenStatus::kOpened) {
    return true;
  }
  if (!IsProvenEntry(facts, expected, true, *facts_)) {
    // A link, or something swapped in since the listing: never entered.
    child.Close();
    RemoveLink(folder, expected, entry);
    return true;
  }
  if (protected_->CheckIdentity(facts.identity) != PathVerdict::kAllowed) {
    // A protected subfolder is left whole, with everything in it, and the flag makes WalkTree
    // report kProtectedInside.
    protected_inside_ = true;
    return true;
  }
  return DeleteFolder(child.Get(), facts.location.empty() ? expected : facts.location);
}

void CFolderTreeDeleter::DeleteFileEntry(NodeId folder, const std::wstring& expected, const FolderEntry& entry) {
  progress_->ShowFileName(entry.name);
  CScopedNode file(file_system_);
  NodeFacts facts;
  if (file_system_->OpenEntry(folder, entry.name, OpenPurpose::kDeleteFile, file.Receive(), &facts) !=
      OpenStatus::kOpened) {
    return;
  }
  if (!IsProvenEntry(facts, expected, false, *facts_)) {
    // A link the listing did not show as one: only the link itself may go.
    if (IsProvenLink(facts, expected, *facts_)) file_system_->DeleteOnClose(file.Get());
    return;
  }
  // A refused delete, as of a read-only file, is retried once after clearing the read-only
  // attribute; the outcome is not reported.
  if (file_system_->DeleteOnClose(file.Get())) return;
  file_system_->ClearReadOnly(file.Get());
  file_system_->DeleteOnClose(file.Get());
}

bool CFolderTreeDeleter::RemoveLink(NodeId folder, const std::wstring& expected, const FolderEntry& entry) {
  // No attribute change here: on some systems that would reach the link's target.
  if (!IsFolder(entry.attributes)) progress_->ShowFileName(entry.name);
  CScopedNode link(file_system_);
  NodeFacts facts;
  if (file_system_->OpenEntry(folder, entry.name, OpenPurpose::kDeleteFile, link.Receive(), &facts) !=
      OpenStatus::kOpened) {
    return false;
  }
  // The opened node must be the link itself, not its target, before it is marked to go when its
  // node closes.
  return IsProvenLink(facts, expected, *facts_) && file_system_->DeleteOnClose(link.Get());
}
