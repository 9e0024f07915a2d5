/*
 * Matches the script's dotted version against the file's comma-separated version text.
 */
#include "wizard_version.h"

#include "mbcs_text.h"

namespace {

std::string WithoutSpaces(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != ' ') out += c;
  }
  return out;
}

}  // namespace

std::string NormaliseScriptWizardVersion(const std::string& version) {
  std::string out = WithoutSpaces(version);
  for (char& c : out) {
    if (c == '.') c = ',';
  }
  return out;
}

// For example, "1. 0.2.3" becomes "1,0,2,3", and "1, 0, 2, 3" becomes "1,0,2,3": a match.
bool WizardVersionsMatch(const std::string& script_version, const std::string& file_version) {
  return ZVEqualNoCaseMultibyte(NormaliseScriptWizardVersion(script_version).c_str(),
                                WithoutSpaces(file_version).c_str());
}
