// Proofs about opened nodes, and the real folders above a path.
#include "deletion_file_system.h"

namespace {

bool IsRealFolder(const NodeFacts& facts) {
  return (facts.attributes & kAttributeDirectory) != 0 && (facts.attributes & kAttributeReparsePoint) == 0;
}

// The chain walked down from the root of path through listings: a link anywhere on the way
// leaves it unproven.
RealChain ChainFromRoot(IDeletionFileSystem* file_system, const IPathFacts& facts, const std::wstring& path,
                        const NodeFacts& folder) {
  RealChain chain;
  std::wstring volume;
  std::vector<std::wstring> segments;
  if (!SplitNormalizedPath(path, &volume, &segments)) return chain;
  CScopedNode current(file_system);
  NodeFacts current_facts;
  if (file_system->OpenPath(volume, OpenPurpose::kHoldFolder, current.Receive(), &current_facts) !=
          OpenStatus::kOpened ||
      !IsRealFolder(current_facts)) {
    return chain;
  }
  chain.identities.push_back(current_facts.identity);
  std::wstring location = volume;
  for (const std::wstring& segment : segments) {
    std::vector<FolderEntry> entries;
    FolderEntry entry;
    if (!file_system->ListFolder(current.Get(), &entries) || !FindEntry(entries, segment, facts, &entry)) return chain;
    if ((entry.attributes & kAttributeReparsePoint) != 0) return chain;
    CScopedNode child(file_system);
    NodeFacts child_facts;
    if (file_system->OpenEntry(current.Get(), entry.name, OpenPurpose::kHoldFolder, child.Receive(), &child_facts) !=
            OpenStatus::kOpened ||
        !IsProvenEntry(child_facts, location + L"\\" + entry.name, true, facts)) {
      return chain;
    }
    chain.identities.push_back(child_facts.identity);
    location += L"\\" + entry.name;
    current.Reset(child.Release());
  }
  if (chain.identities.back() != folder.identity) return chain;
  chain.location = location;
  chain.status = ChainStatus::kProven;
  return chain;
}

}  // namespace

bool SameLocation(const std::wstring& a, const std::wstring& b, const IPathFacts& facts) {
  return a == b || facts.UpperCase(a) == facts.UpperCase(b);
}

bool FindEntry(const std::vector<FolderEntry>& entries, const std::wstring& name, const IPathFacts& facts,
               FolderEntry* found) {
  for (const FolderEntry& entry : entries) {
    if (entry.name == name) {
      *found = entry;
      return true;
    }
  }
  const std::wstring upper = facts.UpperCase(name);
  for (const FolderEntry& entry : entries) {
    if (facts.UpperCase(entry.name) == upper || (!entry.short_name.empty() && facts.UpperCase(entry.short_name) == upper)) {
      *found = entry;
      return true;
    }
  }
  return false;
}

bool IsProvenEntry(const NodeFacts& facts, const std::wstring& expected_location, bool want_folder,
                   const IPathFacts& facts_of_paths) {
  if ((facts.attributes & kAttributeReparsePoint) != 0) return false;
  if (((facts.attributes & kAttributeDirectory) != 0) != want_folder) return false;
  return facts.location.empty() || SameLocation(facts.location, expected_location, facts_of_paths);
}

bool IsProvenLink(const NodeFacts& facts, const std::wstring& expected_location, const IPathFacts& facts_of_paths) {
  if ((facts.attributes & kAttributeReparsePoint) == 0) return false;
  return facts.location.empty() || SameLocation(facts.location, expected_location, facts_of_paths);
}

RealChain LocateRealFolder(IDeletionFileSystem* file_system, const IPathFacts& facts, const std::wstring& path) {
  NodeFacts folder;
  {
    CScopedNode node(file_system);
    const OpenStatus status = file_system->OpenPath(path, OpenPurpose::kInspect, node.Receive(), &folder);
    if (status != OpenStatus::kOpened) {
      RealChain chain;
      chain.status = status == OpenStatus::kMissing ? ChainStatus::kMissing : ChainStatus::kUnproven;
      return chain;
    }
  }
  if ((folder.attributes & kAttributeDirectory) == 0) {
    // A file: nothing can lie below it.
    RealChain chain;
    chain.status = ChainStatus::kMissing;
    return chain;
  }
  return ChainFromRoot(file_system, facts, folder.location.empty() ? path : folder.location, folder);
}
