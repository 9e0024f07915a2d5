// The run wizard's version as the update wizard compares it: the "FileVersion" text of the
// executable's version resource, and the script's "WizardVersion" written from it. Texts
// the update wizard reads in the Korean ANSI code page (CP949), as its users' systems do.
#pragma once

#include <string>

#include "version_resource.h"

struct WizardVersionText {
  std::string file_text;       // CP949, spaces removed: what the update wizard reads
  std::string script_version;  // what the script names, e.g. "1.0.2.3" for "1, 0, 2, 3"
  std::string fixed_version;   // the fixed block's numbers, "a.b.c.d", or empty
};

// Reads the version the update wizard will compare from an executable's bytes. False with
// *error when there is none, when users of the resource's languages would read different
// texts, or when the text can never compare equal to any script's version (dots in it,
// characters outside CP949).
bool ReadWizardVersion(const std::string& executable, WizardVersionText* version, std::string* error);
