// The in-memory file system of the guard and deletion tests.
#include "fake_file_system.h"

#include <algorithm>

namespace {

// This limits the passes of Resolve. A cycle of links or aliases stops after 16 passes, at
// whatever path had been reached.
constexpr int kLinkDepthLimit = 16;

// Empty parts are dropped, so "\\srv\share\x" gives {"srv", "share", "x"} and "C:\a\\b" gives
// {"C:", "a", "b"}.
std::vector<std::wstring> Split(const std::wstring& text) {
  std::vector<std::wstring> parts;
  std::wstring current;
  for (wchar_t c : text) {
    if (c == L'\\') {
      if (!current.empty()) parts.push_back(current);
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  if (!current.empty()) parts.push_back(current);
  return parts;
}

// With no backslash, rfind's npos + 1 wraps to 0, and the whole text is returned.
std::wstring LastPart(const std::wstring& path) { return path.substr(path.rfind(L'\\') + 1); }

// A key matches if it is the folder or lies below it. "C:\GAME\X" matches "C:\GAME"; "C:\GAMES"
// does not. Callers pass keys made by Key, so the comparison ignores ASCII case.
bool StartsWithFolder(const std::wstring& key, const std::wstring& folder_key) {
  return key == folder_key || (key.size() > folder_key.size() && key.compare(0, folder_key.size(), folder_key) == 0 &&
                               key[folder_key.size()] == L'\\');
}

}  // namespace

// Only ASCII a–z are upper-cased. Every lookup in objects_ and opened_ goes through this, so names
// differing only in ASCII case are one object, while other letters stay case-sensitive.
std::wstring CFakeFileSystem::Key(const std::wstring& path) {
  std::wstring key = path;
  for (wchar_t& c : key) {
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  }
  return key;
}

std::wstring CFakeFileSystem::Parent(const std::wstring& path) {
  // A volume root has an empty parent. Any other path is cut at its last backslash, so "C:\a\b"
  // gives "C:\a".
  if (IsVolumeRoot(path)) return std::wstring();
  return path.substr(0, path.rfind(L'\\'));
}

bool CFakeFileSystem::IsVolumeRoot(const std::wstring& path) {
  // The root must be exactly "C:": "C:\" is three characters and does not match. A UNC root is
  // exactly server and share, as in "\\srv\share".
  if (path.size() == 2 && path[1] == L':') return true;
  return path.compare(0, 2, L"\\\\") == 0 && Split(path).size() == 2;
}

// The volume's root folder is created implicitly the first time a path on it is added; folders in
// between are not. Each call hands out a new index, so re-adding a path replaces the object with a
// new identity and lists the path in order_ again.
void CFakeFileSystem::Add(const std::wstring& path, uint32_t attributes, const std::wstring& link_target) {
  std::wstring root = path.substr(0, 2);
  if (path.compare(0, 2, L"\\\\") == 0) {
    const std::vector<std::wstring> parts = Split(path);
    root = L"\\\\" + parts[0] + L"\\" + parts[1];
  }
  // All UNC paths share one volume value. Drive paths use the character code of their upper-cased
  // drive letter.
  const uint64_t volume = path[0] == L'\\' ? 0x5500 : static_cast<uint64_t>(Key(path)[0]);
  if (objects_.count(Key(root)) == 0) {
    objects_[Key(root)] = Object{root, kAttributeDirectory, L"", L"", FileIdentity{volume, next_index_++}};
  }
  // The root is never put in order_, so Remaining and ListFolder never report it.
  if (path == root) return;
  objects_[Key(path)] = Object{path, attributes, link_target, L"", FileIdentity{volume, next_index_++}};
  order_.push_back(path);
}

void CFakeFileSystem::AddFolder(const std::wstring& path) { Add(path, kAttributeDirectory, L""); }

void CFakeFileSystem::AddFile(const std::wstring& path, uint32_t attributes) { Add(path, attributes, L""); }

void CFakeFileSystem::AddLink(const std::wstring& path, const std::wstring& target, bool to_folder) {
  // A link to a folder also carries the directory attribute, so folder opens accept it; Resolve
  // follows the stored target.
  Add(path, kAttributeReparsePoint | (to_folder ? kAttributeDirectory : 0u), target);
}

void CFakeFileSystem::SetShortName(const std::wstring& path, const std::wstring& short_name) {
  // Resolve matches this short name when a long name is not found, and ListFolder reports it
  // alongside the long name.
  objects_[Key(path)].short_name = short_name;
}

// A locked object makes kDeleteFile opens fail and makes DeleteOnClose refuse it.
void CFakeFileSystem::Lock(const std::wstring& path) { objects_[Key(path)].locked = true; }

void CFakeFileSystem::AddAlias(const std::wstring& drive, const std::wstring& folder, bool reported_as_alias) {
  // An alias maps a drive to a folder in Resolve. reported_as_alias also makes ReportedLocation
  // turn the folder back into the drive form.
  aliases_.push_back(Alias{drive, folder, reported_as_alias});
}

void CFakeFileSystem::Move(const std::wstring& from, const std::wstring& to) {
  // Renamed objects are gathered apart and inserted after the loop, so the walk never meets them
  // again. They keep their identity, attributes and flags.
  std::map<std::wstring, Object> moved;
  for (auto object = objects_.begin(); object != objects_.end();) {
    if (StartsWithFolder(object->first, Key(from))) {
      Object renamed = object->second;
      renamed.path = to + renamed.path.substr(from.size());
      moved[Key(renamed.path)] = renamed;
      // Old spellings stay in order_; Remaining and ListFolder skip them because their key is gone
      // or now holds another spelling.
      order_.push_back(renamed.path);
      object = objects_.erase(object);
    } else {
      ++object;
    }
  }
  objects_.insert(moved.begin(), moved.end());
}

void CFakeFileSystem::AfterListing(const std::wstring& path, std::function<void()> action) {
  // Each folder has one pending action; a later call replaces the earlier one.
  after_listing_[Key(path)] = action;
}

bool CFakeFileSystem::Exists(const std::wstring& path) const { return objects_.count(Key(path)) != 0; }

// Paths come in the order they were added. Each live object appears once, in its current spelling.
std::vector<std::wstring> CFakeFileSystem::Remaining() const {
  std::vector<std::wstring> remaining;
  for (const std::wstring& path : order_) {
    const auto object = objects_.find(Key(path));
    if (object == objects_.end() || object->second.path != path) continue;
    if (std::find(remaining.begin(), remaining.end(), path) == remaining.end()) remaining.push_back(path);
  }
  return remaining;
}

const CFakeFileSystem::Object* CFakeFileSystem::Find(const std::wstring& path) const {
  const auto object = objects_.find(Key(path));
  return object == objects_.end() ? nullptr : &object->second;
}

// Each pass first applies aliases, then walks the parts from the root, matching long names and
// then short names. At the first link it meets, it splices in the target and restarts. For
// example, with link C:\G\saves → D:\out, the path "C:\G\saves\x" becomes "D:\out\x" in pass 1,
// and pass 2 changes nothing. The result takes the stored spelling when the object exists.
std::wstring CFakeFileSystem::Resolve(const std::wstring& path, bool follow_last) const {
  std::wstring resolved = path;
  for (int depth = 0; depth < kLinkDepthLimit; ++depth) {
    bool changed = false;
    for (const Alias& alias : aliases_) {
      // Aliases are tried in the order they were added, so a later alias can rewrite the result of
      // an earlier one in the same pass.
      if (StartsWithFolder(Key(resolved), Key(alias.drive))) {
        resolved = alias.folder + resolved.substr(alias.drive.size());
        changed = true;
      }
    }
    const std::vector<std::wstring> parts = Split(resolved);
    const bool unc = resolved.compare(0, 2, L"\\\\") == 0;
    const size_t root_parts = unc ? 2 : 1;
    // Too few parts to form a root, as with an empty path, are returned as they are.
    if (parts.size() < root_parts) return resolved;
    std::wstring current = unc ? L"\\\\" + parts[0] + L"\\" + parts[1] : parts[0];
    for (size_t i = root_parts; i < parts.size(); ++i) {
      const std::wstring parent = current;
      current += L"\\" + parts[i];
      const Object* object = Find(current);
      if (object == nullptr) {
        // An 8.3 name.
        for (const auto& candidate : objects_) {
          // This scans every object for the short name among the parent's children. The last match
          // wins, and current takes the stored long path.
          if (Key(candidate.second.short_name) == Key(parts[i]) && Key(Parent(candidate.second.path)) == Key(parent)) {
            object = &candidate.second;
            current = object->path;
          }
        }
      }
      const bool last = i + 1 == parts.size();
      // Links in the middle of a path are always followed. The last part is followed only when
      // follow_last is set, which is what lets a link itself be opened.
      if (object != nullptr && !object->link_target.empty() && (!last || follow_last)) {
        std::wstring rest;
        for (size_t j = i + 1; j < parts.size(); ++j) rest += L"\\" + parts[j];
        current = object->link_target + rest;
        changed = true;
        break;
      }
    }
    resolved = current;
    // Any alias or link rewrite causes another pass over the new path.
    if (!changed) break;
  }
  const Object* object = Find(resolved);
  return object != nullptr ? object->path : resolved;
}

std::wstring CFakeFileSystem::ReportedLocation(const std::wstring& real_path) const {
  // When locations are not known, callers get an empty location.
  if (!knows_locations_) return std::wstring();
  for (const Alias& alias : aliases_) {
    if (alias.reported_as_alias && StartsWithFolder(Key(real_path), Key(alias.folder))) {
      // For example, alias Z: → "E:\real" with real_path "E:\real\x" gives "Z:\x".
      return alias.drive + real_path.substr(alias.folder.size());
    }
  }
  return real_path;
}

OpenStatus CFakeFileSystem::Open(const std::wstring& real_path, const std::wstring& opened_as, OpenPurpose purpose,
                                 NodeId* node, NodeFacts* facts) {
  const Object* object = Find(real_path);
  if (object == nullptr) return OpenStatus::kMissing;
  const bool folder_purpose = purpose == OpenPurpose::kHoldFolder || purpose == OpenPurpose::kWalkFolder;
  // A link to a folder carries the directory attribute, so it passes this check.
  if (folder_purpose && (object->attributes & kAttributeDirectory) == 0) return OpenStatus::kFailed;
  // Only deletion opens are refused for locked objects; other purposes still succeed.
  if (purpose == OpenPurpose::kDeleteFile && object->locked) return OpenStatus::kFailed;
  *node = next_node_++;
  // The node remembers both the object's key and the caller's spelling, so later entries are named
  // from that spelling.
  opened_[*node] = Opened{Key(object->path), opened_as};
  facts->attributes = object->attributes;
  facts->identity = object->identity;
  // With paths_as_opened_, the location echoes the caller's spelling. Otherwise it is the real
  // path, given in alias form where the alias says so.
  facts->location = paths_as_opened_ ? opened_as : ReportedLocation(object->path);
  return OpenStatus::kOpened;
}

OpenStatus CFakeFileSystem::OpenPath(const std::wstring& path, OpenPurpose purpose, NodeId* node, NodeFacts* facts) {
  // Opening by path always follows a link in the last part.
  return Open(Resolve(path, true), path, purpose, node, facts);
}

OpenStatus CFakeFileSystem::OpenEntry(NodeId folder, const std::wstring& name, OpenPurpose purpose, NodeId* node,
                                      NodeFacts* facts) {
  const auto opened = opened_.find(folder);
  if (opened == opened_.end() || Find(opened->second.key) == nullptr) return OpenStatus::kFailed;
  const std::wstring path = Find(opened->second.key)->path + L"\\" + name;
  // A link entry is followed only when wine_links_ is set. Its location is built from the folder's
  // opened spelling plus the name.
  return Open(Resolve(path, wine_links_), opened->second.opened_as + L"\\" + name, purpose, node, facts);
}

bool CFakeFileSystem::ListFolder(NodeId folder, std::vector<FolderEntry>* entries) {
  entries->clear();
  const auto opened = opened_.find(folder);
  if (opened == opened_.end()) return false;
  const Object* listed = Find(opened->second.key);
  // Listing through a handle on a link fails even when the link points at a folder, so a walk
  // cannot enter it this way.
  if (listed == nullptr || (listed->attributes & kAttributeDirectory) == 0 || !listed->link_target.empty()) {
    return false;
  }
  // Each listing is recorded in calls_, including listings that find no entries.
  calls_.push_back(L"list " + listed->path);
  std::vector<std::wstring> seen;
  for (const std::wstring& path : order_) {
    const Object* object = Find(path);
    if (object == nullptr || object->path != path || Key(Parent(path)) != opened->second.key) continue;
    if (std::find(seen.begin(), seen.end(), path) != seen.end()) continue;
    seen.push_back(path);
    uint32_t attributes = object->attributes;
    // With wine_links_, a file link reports its target's attributes, and 0 when the target is
    // missing.
    if (wine_links_ && !object->link_target.empty() && (attributes & kAttributeDirectory) == 0) {
      const Object* target = Find(Resolve(path, true));
      attributes = target != nullptr ? target->attributes : 0;
    }
    entries->push_back(FolderEntry{LastPart(path), object->short_name, attributes});
  }
  const auto action = after_listing_.find(opened->second.key);
  if (action != after_listing_.end()) {
    const std::function<void()> run = action->second;
    // The action is removed before it runs, so it can list the same folder or set a new action
    // without recursing. It runs after the entries are built, so they show the state before the
    // change.
    after_listing_.erase(action);
    run();
  }
  return true;
}

// The key must already be in Key form; each call scans all objects.
bool CFakeFileSystem::HasChildren(const std::wstring& key) const {
  for (const auto& object : objects_) {
    if (Key(Parent(object.second.path)) == key) return true;
  }
  return false;
}

bool CFakeFileSystem::DeleteOnClose(NodeId node) {
  const auto opened = opened_.find(node);
  if (opened == opened_.end()) return false;
  const Object* object = Find(opened->second.key);
  if (object == nullptr) return false;
  // The attempt is recorded before the checks, so refused deletions show up in calls_ too.
  calls_.push_back(L"delete " + object->path);
  const bool real_folder = (object->attributes & kAttributeDirectory) != 0 && object->link_target.empty();
  // A real folder with children is refused. A link folder is not a real folder, so only its own
  // lock and read-only flags matter.
  if (real_folder && HasChildren(opened->second.key)) return false;
  if (!real_folder && (object->locked || (object->attributes & kAttributeReadOnly) != 0)) return false;
  // This only marks the node. The object is removed by Close.
  opened->second.delete_on_close = true;
  return true;
}

bool CFakeFileSystem::ClearReadOnly(NodeId node) {
  const auto opened = opened_.find(node);
  if (opened == opened_.end() || objects_.count(opened->second.key) == 0) return false;
  Object& object = objects_[opened->second.key];
  // The flag is cleared whatever kind of object this is; the call fails only for an unknown node
  // or an object that is gone.
  calls_.push_back(L"normal " + object.path);
  object.attributes &= ~kAttributeReadOnly;
  return true;
}

void CFakeFileSystem::Close(NodeId node) {
  const auto opened = opened_.find(node);
  if (opened == opened_.end()) return;
  const auto object = objects_.find(opened->second.key);
  if (opened->second.delete_on_close && object != objects_.end()) {
    const bool real_folder = (object->second.attributes & kAttributeDirectory) != 0 && object->second.link_target.empty();
    // A real folder is erased only if it is still childless at close, since entries may have been
    // added after DeleteOnClose.
    if (!real_folder || !HasChildren(opened->second.key)) objects_.erase(object);
  }
  // The node is forgotten whether or not anything was erased.
  opened_.erase(opened);
}
