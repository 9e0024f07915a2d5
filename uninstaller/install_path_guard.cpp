// The install folder guard.
#include "install_path_guard.h"

#include <vector>

namespace {

// For a single file only being inside the Windows folder counts: a file neither is nor holds
// a protected folder.
PathVerdict ForKind(PathVerdict verdict, TargetKind kind) {
  if (kind == TargetKind::kIconFile && verdict == PathVerdict::kProtectedFolder) return PathVerdict::kAllowed;
  return verdict;
}

}  // namespace

CInstallPathGuard::CInstallPathGuard(const CProtectedSet* protected_set, IDeletionFileSystem* file_system,
                                     const IPathFacts* facts)
    : protected_(protected_set), file_system_(file_system), facts_(facts) {}

PathVerdict CInstallPathGuard::Check(const std::wstring& path, TargetKind kind, CheckedTarget* target) const {
  std::wstring normalized;
  PathVerdict verdict = CheckPathText(path, *facts_, &normalized);
  if (verdict != PathVerdict::kAllowed) return verdict;
  std::wstring volume;
  std::vector<std::wstring> segments;
  // The text check proved a volume and at least one segment; refuse rather than index if it did not.
  if (!SplitNormalizedPath(normalized, &volume, &segments) || segments.empty()) return PathVerdict::kNotAbsolute;
  const std::wstring name = segments.back();
  if (kind == TargetKind::kIconFile && !IsShortcutOrIconName(name, *facts_)) return PathVerdict::kNotAShortcut;
  verdict = ForKind(protected_->CheckPath(normalized), kind);
  if (verdict != PathVerdict::kAllowed) return verdict;

  std::wstring parent = volume;
  for (size_t i = 0; i + 1 < segments.size(); ++i) parent += L"\\" + segments[i];
  CheckedTarget checked;
  verdict = CheckIdentity(parent, name, kind, &checked);
  if (verdict == PathVerdict::kAllowed) *target = checked;
  return verdict;
}

PathVerdict CInstallPathGuard::CheckIdentity(const std::wstring& parent, const std::wstring& name, TargetKind kind,
                                             CheckedTarget* target) const {
  const RealChain chain = LocateRealFolder(file_system_, *facts_, parent);
  if (chain.status == ChainStatus::kMissing) return PathVerdict::kAllowed;  // nothing there
  if (chain.status != ChainStatus::kProven) return PathVerdict::kUnproven;
  for (const FileIdentity& folder : chain.identities) {
    if (protected_->IsWholeTree(folder)) return PathVerdict::kInsideWindows;
  }
  const std::wstring real_path = chain.location + L"\\" + name;
  PathVerdict verdict = ForKind(protected_->CheckPath(real_path), kind);
  if (verdict != PathVerdict::kAllowed) return verdict;

  // The entry as its folder lists it, opened through that folder.
  CScopedNode folder(file_system_);
  NodeFacts folder_facts;
  if (file_system_->OpenPath(chain.location, OpenPurpose::kHoldFolder, folder.Receive(), &folder_facts) !=
          OpenStatus::kOpened ||
      folder_facts.identity != chain.identities.back()) {
    return PathVerdict::kUnproven;
  }
  std::vector<FolderEntry> entries;
  FolderEntry entry;
  if (!file_system_->ListFolder(folder.Get(), &entries)) return PathVerdict::kUnproven;
  if (!FindEntry(entries, name, *facts_, &entry)) return PathVerdict::kAllowed;  // nothing there
  CScopedNode node(file_system_);
  NodeFacts entry_facts;
  const OpenStatus status =
      file_system_->OpenEntry(folder.Get(), entry.name, OpenPurpose::kInspect, node.Receive(), &entry_facts);
  if (status == OpenStatus::kMissing) return PathVerdict::kAllowed;
  if (status != OpenStatus::kOpened) return PathVerdict::kUnproven;

  verdict = CheckEntry(chain.location + L"\\" + entry.name, entry, entry_facts, kind);
  if (verdict != PathVerdict::kAllowed) return verdict;
  target->present = true;
  target->parent = chain.location;
  target->parent_identity = folder_facts.identity;
  target->name = entry.name;
  target->identity = entry_facts.identity;
  return PathVerdict::kAllowed;
}

PathVerdict CInstallPathGuard::CheckEntry(const std::wstring& location, const FolderEntry& entry,
                                          const NodeFacts& entry_facts, TargetKind kind) const {
  // The text may have named the entry by its short name, whose extension can be ".LNK" when
  // the long name's is not: what goes is the long name, so that is what must be a shortcut.
  if (kind == TargetKind::kIconFile && !IsShortcutOrIconName(entry.name, *facts_)) return PathVerdict::kNotAShortcut;
  // What the entry is, and what its path reaches when a link there is followed.
  std::vector<NodeFacts> reached = {entry_facts};
  CScopedNode reach(file_system_);
  NodeFacts reach_facts;
  if (file_system_->OpenPath(location, OpenPurpose::kInspect, reach.Receive(), &reach_facts) == OpenStatus::kOpened) {
    reached.push_back(reach_facts);
  }
  for (const NodeFacts& facts : reached) {
    if (kind == TargetKind::kIconFile) {
      if ((facts.attributes & kAttributeDirectory) != 0 || (entry.attributes & kAttributeDirectory) != 0) {
        return PathVerdict::kNotAShortcut;
      }
      if (protected_->IsWholeTree(facts.identity)) return PathVerdict::kInsideWindows;
    } else {
      const PathVerdict verdict = protected_->CheckIdentity(facts.identity);
      if (verdict != PathVerdict::kAllowed) return verdict;
    }
  }
  const bool link = (entry.attributes & kAttributeReparsePoint) != 0 ||
                    (entry_facts.attributes & kAttributeReparsePoint) != 0 ||
                    (reached.size() > 1 && reached.back().identity != entry_facts.identity);
  if (kind == TargetKind::kInstallFolder && link) {
    // Only the link would go, but a link into the Windows tree is no game's folder either.
    const RealChain target_chain = LocateRealFolder(file_system_, *facts_, location);
    if (target_chain.status == ChainStatus::kUnproven) return PathVerdict::kUnproven;
    for (const FileIdentity& folder : target_chain.identities) {
      if (protected_->IsWholeTree(folder)) return PathVerdict::kInsideWindows;
    }
  }
  return PathVerdict::kAllowed;
}
