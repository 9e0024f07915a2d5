// Comparing the run wizard's version as the update-information script names it ("1.0.2.3")
// with the installed file's "FileVersion" text ("1, 0, 2, 3").
#pragma once

#include <string>

// The script's version with every space removed and every '.' turned into ','.
std::string NormaliseScriptWizardVersion(const std::string& version);

// True when the installed file's version text (spaces removed) equals the script's normalised
// version, ignoring the case of ASCII letters.
bool WizardVersionsMatch(const std::string& script_version, const std::string& file_version);
