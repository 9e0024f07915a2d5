// Where the folders are that no deletion may touch on this system, and the platform facts
// the guard needs: case rules, long names and this computer's own names.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "path_rules.h"
#include "protected_set.h"

// The Windows folder (its whole tree), and every system and shell folder the system knows
// (themselves): system, program files, profiles (every account's), the user's and the
// public shell folders, application data, program data, the temporary folder. Asked now:
// call it where the guard runs.
std::vector<ProtectedFolder> ProtectedFolders();

class CWin32PathFacts : public IPathFacts {
 public:
  CWin32PathFacts();
  std::wstring UpperCase(const std::wstring& text) const override;
  std::wstring LongForm(const std::wstring& path) const override;
  bool IsThisComputer(const std::wstring& host) const override;

 private:
  std::vector<std::wstring> own_names_;  // upper case
};

// What the guard knows of this system: its path facts and its protected folders with their
// identities, learnt once per run. Immutable once made, so the deletion worker may read one
// that the window thread made.
class CSystemFolders {
 public:
  CSystemFolders();
  CSystemFolders(const CSystemFolders&) = delete;
  CSystemFolders& operator=(const CSystemFolders&) = delete;

  const IPathFacts& facts() const { return facts_; }
  const CProtectedSet& protected_set() const { return *protected_set_; }

 private:
  CWin32PathFacts facts_;
  std::unique_ptr<CProtectedSet> protected_set_;
};
