// Proofs about opened nodes, and the real folders above a path.
#include "deletion_file_system.h"

namespace {

// A folder counts only when the directory bit is set and the reparse bit is not, so a junction or
// symbolic link to a folder never counts as one.
bool IsRealFolder(const NodeFacts& facts) {
  return (facts.attributes & kAttributeDirectory) != 0 && (facts.attributes & kAttributeReparsePoint) == 0;
}

// The chain walked down from the root of path through listings: a link anywhere on the way
// leaves it unproven. It starts at the deepest folder on the way that proven holds, when
// that folder opens as the same object still.
RealChain ChainFromRoot(IDeletionFileSystem* file_system, const IPathFacts& facts, const std::wstring& path,
                        const NodeFacts& folder, CProvenFolders* proven) {
  // A default chain is kUnproven with no identities, so every early return below reports an
  // unproven chain.
  RealChain chain;
  std::wstring volume;
  std::vector<std::wstring> segments;
  if (!SplitNormalizedPath(path, &volume, &segments)) return chain;

  CScopedNode current(file_system);
  NodeFacts current_facts;
  std::wstring location = volume;
  size_t next = 0;  // the first segment still to walk
  // With a cache, the volume and then each deeper prefix are looked up until one is missing. For
  // C:\A\B with C: and C:\A cached, known holds two identities and the walk resumes at C:\A with
  // next 1. The break keeps segments from being indexed past its end once the whole path is
  // cached.
  if (proven != nullptr) {
    std::vector<FileIdentity> known;
    std::wstring prefix = volume;
    FileIdentity identity;
    while (proven->Find(facts.UpperCase(prefix), &identity)) {
      known.push_back(identity);
      if (known.size() > segments.size()) break;
      prefix += L"\\" + segments[known.size() - 1];
    }
    if (!known.empty()) {
      const size_t depth = known.size() - 1;  // segments below the volume that are proven
      std::wstring start = volume;
      for (size_t i = 0; i < depth; ++i) start += L"\\" + segments[i];
      // The cached folder counts only if it still opens as the same object. Otherwise identities
      // stay empty and the walk starts again from the volume's root below.
      if (file_system->OpenPath(start, OpenPurpose::kHoldFolder, current.Receive(), &current_facts) ==
              OpenStatus::kOpened &&
          current_facts.identity == known.back()) {
        chain.identities = known;
        location = start;
        next = depth;
      }
    }
  }
  if (chain.identities.empty()) {
    if (file_system->OpenPath(volume, OpenPurpose::kHoldFolder, current.Receive(), &current_facts) !=
            OpenStatus::kOpened ||
        !IsRealFolder(current_facts)) {
      return chain;
    }
    chain.identities.push_back(current_facts.identity);
    if (proven != nullptr) proven->Add(facts.UpperCase(volume), current_facts.identity);
  }
  // Each step lists the current folder and opens the child relative to that node, never by path,
  // so a parent swapped for a link after it was opened cannot redirect the walk.
  for (size_t i = next; i < segments.size(); ++i) {
    std::vector<FolderEntry> entries;
    FolderEntry entry;
    if (!file_system->ListFolder(current.Get(), &entries) || !FindEntry(entries, segments[i], facts, &entry)) {
      return chain;
    }
    if ((entry.attributes & kAttributeReparsePoint) != 0) return chain;
    CScopedNode child(file_system);
    NodeFacts child_facts;
    // The child must open as a folder, be no link, and sit where location plus its listed name
    // says.
    if (file_system->OpenEntry(current.Get(), entry.name, OpenPurpose::kHoldFolder, child.Receive(), &child_facts) !=
            OpenStatus::kOpened ||
        !IsProvenEntry(child_facts, location + L"\\" + entry.name, true, facts)) {
      return chain;
    }
    chain.identities.push_back(child_facts.identity);
    // location grows by the listed long name, so a segment matched in a different case or by its
    // 8.3 name comes out under the folder's real name.
    location += L"\\" + entry.name;
    if (proven != nullptr) proven->Add(facts.UpperCase(location), child_facts.identity);
    // The child is already held when Reset closes the parent's node, so at most two nodes are open
    // at a time.
    current.Reset(child.Release());
  }
  // A walk that ends at an object other than the one path itself opened leaves the chain unproven.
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
  // An exact match wins first, so where listed names differ only in case, the one spelt as asked
  // is taken. Only then are long and 8.3 names compared in upper case.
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
  // An empty location means the system cannot tell where the node is, and the node is then judged
  // on its attributes alone.
  return facts.location.empty() || SameLocation(facts.location, expected_location, facts_of_paths);
}

bool IsProvenLink(const NodeFacts& facts, const std::wstring& expected_location, const IPathFacts& facts_of_paths) {
  if ((facts.attributes & kAttributeReparsePoint) == 0) return false;
  return facts.location.empty() || SameLocation(facts.location, expected_location, facts_of_paths);
}

bool CProvenFolders::Find(const std::wstring& upper_location, FileIdentity* identity) const {
  const auto found = proven_.find(upper_location);
  if (found == proven_.end()) return false;
  *identity = found->second;
  return true;
}

void CProvenFolders::Add(const std::wstring& upper_location, const FileIdentity& identity) {
  proven_[upper_location] = identity;
}

RealChain LocateRealFolder(IDeletionFileSystem* file_system, const IPathFacts& facts, const std::wstring& path,
                           CProvenFolders* proven) {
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
  // The system's resolved location is walked when it gives one, so a path through links is
  // followed to where the folder really is.
  return ChainFromRoot(file_system, facts, folder.location.empty() ? path : folder.location, folder, proven);
}
