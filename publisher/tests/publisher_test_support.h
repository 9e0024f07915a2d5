// Shared by the publisher's tests: the stand-in run wizards, scratch site folders, and a
// good release composed in memory from which the tests make broken ones.
#pragma once

#include <string>
#include <vector>

#include "release_writer.h"

namespace zvpublishtest {

// The stand-in run wizard <name>.exe (current, newer, dotted, split, no_version).
std::string WizardPath(const std::string& name);
bool HaveWizards();

// A scratch folder, removed with everything in it when the object goes.
class CScratchFolder {
 public:
  CScratchFolder();
  ~CScratchFolder();
  CScratchFolder(const CScratchFolder&) = delete;
  CScratchFolder& operator=(const CScratchFolder&) = delete;
  const std::string& path() const { return path_; }
  // Every file below the folder, relative to it, sorted.
  std::vector<std::string> Files() const;

 private:
  std::string path_;
};

// Settings of a release of the named wizard into site with every default.
ReleaseSettings DefaultSettings(const std::string& wizard, const std::string& site);

}  // namespace zvpublishtest
