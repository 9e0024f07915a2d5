// The protected folders by path and by identity.
#include "protected_set.h"

namespace {

// Whether inner lies below outer (both comparable forms).
bool IsBelow(const std::wstring& inner, const std::wstring& outer) {
  // The backslash check keeps a sibling with a longer name from counting as inside: "C:\WINDOWS2"
  // is not below "C:\WINDOWS", but "C:\WINDOWS\X" is.
  return inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 && inner[outer.size()] == L'\\';
}

}  // namespace

CProtectedSet::CProtectedSet(const std::vector<ProtectedFolder>& folders, IDeletionFileSystem* file_system,
                             const IPathFacts* facts)
    : facts_(facts) {
  // Keyed by normalized spelling, so a path named twice is added only once. If any of its entries
  // is kWholeTree, that scope wins; otherwise the first scope seen stays.
  std::map<std::wstring, ProtectedScope> unique;  // the system names many folders more than once
  for (const ProtectedFolder& folder : folders) {
    std::wstring normalized;
    if (!NormalizeAbsolutePath(folder.path, &normalized)) continue;
    const auto known = unique.find(normalized);
    if (known == unique.end() || folder.scope == ProtectedScope::kWholeTree) unique[normalized] = folder.scope;
  }
  // The same CProvenFolders is passed to every AddIdentities call, so all the chain lookups share
  // it.
  CProvenFolders proven;
  for (const auto& folder : unique) {
    AddText(folder.first, folder.second);
    AddIdentities(folder.first, folder.second, file_system, &proven);
  }
}

void CProtectedSet::AddText(const std::wstring& normalized, ProtectedScope scope) {
  // Entries are stored in upper case, and CheckPath upper-cases its forms the same way before
  // comparing. A second entry is added only when the long form is spelled differently.
  text_.push_back(TextEntry{facts_->UpperCase(normalized), scope});
  std::wstring long_form;
  if (NormalizeAbsolutePath(facts_->LongForm(normalized), &long_form) && long_form != normalized) {
    text_.push_back(TextEntry{facts_->UpperCase(long_form), scope});
  }
}

void CProtectedSet::AddIdentities(const std::wstring& normalized, ProtectedScope scope,
                                  IDeletionFileSystem* file_system, CProvenFolders* proven) {
  NodeFacts folder;
  {
    CScopedNode node(file_system);
    if (file_system->OpenPath(normalized, OpenPurpose::kInspect, node.Receive(), &folder) != OpenStatus::kOpened) {
      return;  // absent here; its path still protects it
    }
  }
  // The same object can be reached through two listed paths. In that case kWholeTree overrides
  // kFolderItself.
  auto known = folders_.find(folder.identity);
  if (known == folders_.end()) {
    folders_[folder.identity] = scope;
  } else if (scope == ProtectedScope::kWholeTree) {
    known->second = scope;
  }

  // What holds it: the real folders above it, and what each prefix of its path reaches
  // where a link or a short name on the way makes those others.
  const RealChain chain = LocateRealFolder(file_system, *facts_, normalized, proven);
  if (chain.status == ChainStatus::kProven) {
    // Every identity of the chain except its last is recorded as a holder.
    holders_.insert(chain.identities.begin(), chain.identities.end() - 1);
    // When the real location matches the listed path, the prefix walk below is skipped.
    if (SameLocation(chain.location, normalized, *facts_)) return;
  }
  std::wstring volume;
  std::vector<std::wstring> segments;
  if (!SplitNormalizedPath(normalized, &volume, &segments)) return;
  std::wstring prefix = volume;
  // Opens the volume, then volume\seg0, and so on, but never the full path. For segments {A, B} it
  // opens the volume and volume\A.
  for (size_t i = 0; i < segments.size(); ++i) {
    if (i > 0) prefix += L"\\" + segments[i - 1];
    CScopedNode node(file_system);
    NodeFacts prefix_facts;
    if (file_system->OpenPath(prefix, OpenPurpose::kInspect, node.Receive(), &prefix_facts) == OpenStatus::kOpened) {
      holders_.insert(prefix_facts.identity);
    }
  }
}

PathVerdict CProtectedSet::CheckPath(const std::wstring& normalized) const {
  std::vector<std::wstring> forms = {facts_->UpperCase(normalized)};
  std::wstring long_form;
  if (NormalizeAbsolutePath(facts_->LongForm(normalized), &long_form)) forms.push_back(facts_->UpperCase(long_form));

  // The whole-tree pass runs over both forms first, so kInsideWindows takes precedence over
  // kProtectedFolder.
  for (const std::wstring& form : forms) {
    for (const TextEntry& entry : text_) {
      if (entry.scope == ProtectedScope::kWholeTree && (form == entry.comparable || IsBelow(form, entry.comparable))) {
        return PathVerdict::kInsideWindows;
      }
    }
  }
  for (const std::wstring& form : forms) {
    for (const TextEntry& entry : text_) {
      // A path that matches an entry, or lies above one, is protected. A path below a
      // kFolderItself entry falls through to kAllowed.
      if (form == entry.comparable || IsBelow(entry.comparable, form)) return PathVerdict::kProtectedFolder;
    }
  }
  return PathVerdict::kAllowed;
}

PathVerdict CProtectedSet::CheckIdentity(const FileIdentity& identity) const {
  const auto folder = folders_.find(identity);
  if (folder != folders_.end()) {
    return folder->second == ProtectedScope::kWholeTree ? PathVerdict::kInsideWindows : PathVerdict::kProtectedFolder;
  }
  // Holders are consulted only for identities that are not themselves protected folders.
  return holders_.count(identity) != 0 ? PathVerdict::kProtectedFolder : PathVerdict::kAllowed;
}

bool CProtectedSet::IsWholeTree(const FileIdentity& identity) const {
  const auto folder = folders_.find(identity);
  return folder != folders_.end() && folder->second == ProtectedScope::kWholeTree;
}
