// An in-memory file system for the guard and deletion tests: folders, files, read-only and
// locked files, links to folders or files, short names and drive aliases. Two behaviours of
// links: the system's own (an entry opened without following is the link itself) and the
// one Wine shows (opening always follows, a file link is listed as a plain file, and
// deleting through a node deletes the target), so a walk that trusts a node it has not
// proven is caught deleting outside the tree.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "deletion_file_system.h"

class CFakeFileSystem : public IDeletionFileSystem {
 public:
  // Volume roots ("C:", "\\server\share") exist without being added.
  void AddFolder(const std::wstring& path);
  void AddFile(const std::wstring& path, uint32_t attributes = 0);
  void AddLink(const std::wstring& path, const std::wstring& target, bool to_folder);
  void SetShortName(const std::wstring& path, const std::wstring& short_name);
  // A file that cannot be deleted whatever its attributes (held open by another program).
  void Lock(const std::wstring& path);
  // A drive letter ("Q:") that reaches a folder. With reported_as_alias, the system gives
  // the locations of everything in that folder under the alias (as Wine does), else under
  // the folder's own path.
  void AddAlias(const std::wstring& drive, const std::wstring& folder, bool reported_as_alias);
  // Moves an object (and what lies below it) to another path, as another program would.
  void Move(const std::wstring& from, const std::wstring& to);

  // Links followed on every open, file links listed as files, deletions reaching targets.
  void FollowLinksLikeWine() { wine_links_ = true; }
  // The system cannot tell where an opened object is (no final path).
  void ForgetLocations() { knows_locations_ = false; }
  // The system gives the path an object was opened by as its location, links and all.
  void ReportPathsAsOpened() { paths_as_opened_ = true; }
  // Runs action once, right after the folder at path has been listed.
  void AfterListing(const std::wstring& path, std::function<void()> action);

  bool Exists(const std::wstring& path) const;
  // Every path still present (volume roots aside), in creation order.
  std::vector<std::wstring> Remaining() const;
  // The calls that list or change, as "list|delete|normal <path>" with the real path.
  const std::vector<std::wstring>& calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }

  OpenStatus OpenPath(const std::wstring& path, OpenPurpose purpose, NodeId* node, NodeFacts* facts) override;
  OpenStatus OpenEntry(NodeId folder, const std::wstring& name, OpenPurpose purpose, NodeId* node,
                       NodeFacts* facts) override;
  bool ListFolder(NodeId folder, std::vector<FolderEntry>* entries) override;
  bool DeleteOnClose(NodeId node) override;
  bool ClearReadOnly(NodeId node) override;
  void Close(NodeId node) override;

 private:
  struct Object {
    std::wstring path;  // as added
    uint32_t attributes;
    std::wstring link_target;  // for links
    std::wstring short_name;
    FileIdentity identity;
    bool locked = false;
  };
  struct Alias {
    std::wstring drive, folder;
    bool reported_as_alias;
  };
  struct Opened {
    std::wstring key;
    std::wstring opened_as;
    bool delete_on_close = false;
  };

  static std::wstring Key(const std::wstring& path);
  static std::wstring Parent(const std::wstring& path);
  static bool IsVolumeRoot(const std::wstring& path);
  void Add(const std::wstring& path, uint32_t attributes, const std::wstring& link_target);
  const Object* Find(const std::wstring& path) const;
  // The real path of what path names: aliases and links on the way replaced, and the last
  // part too when follow_last.
  std::wstring Resolve(const std::wstring& path, bool follow_last) const;
  std::wstring ReportedLocation(const std::wstring& real_path) const;
  OpenStatus Open(const std::wstring& real_path, const std::wstring& opened_as, OpenPurpose purpose, NodeId* node,
                  NodeFacts* facts);
  bool HasChildren(const std::wstring& key) const;

  std::map<std::wstring, Object> objects_;  // by upper-case path
  std::vector<std::wstring> order_;
  std::vector<Alias> aliases_;
  std::map<NodeId, Opened> opened_;
  std::map<std::wstring, std::function<void()>> after_listing_;
  std::vector<std::wstring> calls_;
  NodeId next_node_ = 1;
  uint64_t next_index_ = 100;
  bool wine_links_ = false;
  bool knows_locations_ = true;
  bool paths_as_opened_ = false;
};
