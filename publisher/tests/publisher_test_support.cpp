#include "publisher_test_support.h"

#include <algorithm>
#include <filesystem>

#include "publish_defaults.h"
#include "test_files.h"

namespace zvpublishtest {

// The folder and the name are joined with no separator, so ZV_PUBLISHER_WIZARDS must end in one.
std::string WizardPath(const std::string& name) { return std::string(ZV_PUBLISHER_WIZARDS) + name + ".exe"; }

bool HaveWizards() { return std::filesystem::exists(WizardPath("current")); }

CScratchFolder::CScratchFolder() : path_(zvtest::UniqueTempPath("_site")) {
  std::filesystem::create_directories(path_);
}

CScratchFolder::~CScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> CScratchFolder::Files() const {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_)) {
    if (entry.is_regular_file()) files.push_back(std::filesystem::relative(entry.path(), path_).string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

ReleaseSettings DefaultSettings(const std::string& wizard, const std::string& site) {
  ReleaseSettings settings;
  settings.wizard_path = WizardPath(wizard);
  settings.site = site;
  settings.program = kScriptProgramName;
  settings.script_url = DefaultScriptUrl();
  settings.wizard_url = DefaultWizardUrl();
  settings.install_url = DefaultInstallUrl();
  return settings;
}

}  // namespace zvpublishtest
