// The file-system seam of the uninstaller's guard and deletion. Objects are reached through
// opened nodes, as handles reach them on Windows: a folder is listed from its node and its
// entries are opened relative to it, so once a folder is open nothing below it is looked up
// again by path, and a link swapped into a parent cannot redirect the walk.
//
// Security: a system may follow a link even when asked not to (Wine does, and then deletes
// the link's target), so each opened node reports its identity and where the system says
// it is. Nothing is changed through a node before it is proven to be the very entry that
// was listed (IsProvenEntry).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "path_rules.h"

constexpr uint32_t kAttributeReadOnly = 0x1;
constexpr uint32_t kAttributeDirectory = 0x10;
constexpr uint32_t kAttributeReparsePoint = 0x400;

// Which object a node is: its volume's serial number and its number on that volume.
struct FileIdentity {
  uint64_t volume = 0;
  uint64_t index = 0;
};
inline bool operator==(const FileIdentity& a, const FileIdentity& b) {
  return a.volume == b.volume && a.index == b.index;
}
inline bool operator!=(const FileIdentity& a, const FileIdentity& b) { return !(a == b); }
inline bool operator<(const FileIdentity& a, const FileIdentity& b) {
  return a.volume != b.volume ? a.volume < b.volume : a.index < b.index;
}

struct FolderEntry {
  std::wstring name;        // the long name
  std::wstring short_name;  // the 8.3 name, empty when it has none
  uint32_t attributes = 0;  // as the listing reports them; a link shows kAttributeReparsePoint
};

struct NodeFacts {
  uint32_t attributes = 0;  // of the opened object
  FileIdentity identity;
  // Where the system says the opened object is: a normalised absolute path with every
  // link resolved (see NormalizeAbsolutePath), or empty when the system cannot tell.
  std::wstring location;
};

using NodeId = uint32_t;
constexpr NodeId kNoNode = 0;

enum class OpenStatus { kOpened, kMissing, kFailed };

// What a node is opened for; it decides the rights asked for and what others may do.
enum class OpenPurpose {
  kInspect,     // facts only; others keep every right
  kHoldFolder,  // a folder to list: while it is open, others can neither delete nor rename it
                // (unless another program already holds it so; it is then listed unheld)
  kWalkFolder,  // as kHoldFolder, and removable through the node once it is empty (where the
                // rights and other programs allow; else it is only emptied)
  kDeleteFile,  // a file or a link, removable through the node
};

class IDeletionFileSystem {
 public:
  virtual ~IDeletionFileSystem() = default;
  // Opens what an absolute normalised path reaches, links followed. facts is filled when
  // the result is kOpened; the node must then be closed.
  virtual OpenStatus OpenPath(const std::wstring& path, OpenPurpose purpose, NodeId* node, NodeFacts* facts) = 0;
  // Opens the entry name of an opened folder, asking the system not to follow a link there
  // (which it may ignore). name is one listed name, never a path.
  virtual OpenStatus OpenEntry(NodeId folder, const std::wstring& name, OpenPurpose purpose, NodeId* node,
                               NodeFacts* facts) = 0;
  // The entries of an opened folder except "." and "..", in the system's order; false (and
  // no entries) when the folder cannot be listed.
  virtual bool ListFolder(NodeId folder, std::vector<FolderEntry>* entries) = 0;
  // Asks for the opened object (a file, a link or an empty folder) to go when its node is
  // closed; false when the system refuses, a read-only file among others.
  virtual bool DeleteOnClose(NodeId node) = 0;
  virtual bool ClearReadOnly(NodeId node) = 0;
  virtual void Close(NodeId node) = 0;
};

// Closes a node when it goes out of scope.
class CScopedNode {
 public:
  explicit CScopedNode(IDeletionFileSystem* file_system) : file_system_(file_system) {}
  ~CScopedNode() { Close(); }
  CScopedNode(const CScopedNode&) = delete;
  CScopedNode& operator=(const CScopedNode&) = delete;

  NodeId* Receive() {
    Close();
    return &node_;
  }
  NodeId Get() const { return node_; }
  // Takes over another node (closing the current one).
  void Reset(NodeId node) {
    Close();
    node_ = node;
  }
  [[nodiscard]] NodeId Release() {
    const NodeId node = node_;
    node_ = kNoNode;
    return node;
  }
  void Close() {
    if (node_ != kNoNode) file_system_->Close(node_);
    node_ = kNoNode;
  }

 private:
  IDeletionFileSystem* file_system_;
  NodeId node_ = kNoNode;
};

// Whether two locations name the same place, in the file system's case rules.
bool SameLocation(const std::wstring& a, const std::wstring& b, const IPathFacts& facts);

// The listed entry called name (its long or its short name), if any.
bool FindEntry(const std::vector<FolderEntry>& entries, const std::wstring& name, const IPathFacts& facts,
               FolderEntry* found);

// Whether an opened node is the listed entry itself, not a link's target nor an object that
// took the entry's place: it is a folder exactly when want_folder, it is no link, and the
// system places it at expected_location (when the system can tell).
bool IsProvenEntry(const NodeFacts& facts, const std::wstring& expected_location, bool want_folder,
                   const IPathFacts& facts_of_paths);

// Whether an opened node is the listed link itself (not its target): removable as a link.
bool IsProvenLink(const NodeFacts& facts, const std::wstring& expected_location, const IPathFacts& facts_of_paths);

// The real folders from a volume's root down to the folder a path reaches.
enum class ChainStatus { kProven, kMissing, kUnproven };
struct RealChain {
  ChainStatus status = ChainStatus::kUnproven;
  std::wstring location;                  // the folder's real location
  std::vector<FileIdentity> identities;   // the root first, the folder itself last
};

// Folders already proven real, by upper-case location, so that many chains through the same
// folders walk them once.
class CProvenFolders {
 public:
  bool Find(const std::wstring& upper_location, FileIdentity* identity) const;
  void Add(const std::wstring& upper_location, const FileIdentity& identity);

 private:
  std::map<std::wstring, FileIdentity> proven_;
};

// Where the folder that path reaches really is, and the identity of every folder above it.
// The chain is walked down from the volume's root through listings, along the system's own
// location of the folder where it gives one (links resolved) and else along path; it is
// unproven at the first link on the way, and unless it ends at the folder path reaches.
// A walk may start below the root at the deepest folder proven is given (and still is).
RealChain LocateRealFolder(IDeletionFileSystem* file_system, const IPathFacts& facts, const std::wstring& path,
                           CProvenFolders* proven = nullptr);
