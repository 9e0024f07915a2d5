// Defaults of zvpublish, from the build's portal configuration (portal_config.h), so that a
// release made without options is one the update wizard of the same build accepts.
#pragma once

#include <string>

#include "portal_config.h"

// The update wizard reads every script as this program's.
constexpr char kScriptProgramName[] = "ZarvoAvatar";
// The item the update wizard takes out of the archive, and the names it stores it under.
constexpr char kWizardItemName[] = "ZVWizard24.exe";
// The hash list's entry for the archive: the update wizard saves it as the run wizard's path
// plus ".zip" and looks the digest up by that bare name.
constexpr char kWizardArchiveListName[] = "ZVWizard24.exe.zip";

inline std::string DefaultScriptUrl() { return std::string(kPortalPatchBaseUrl) + "Zarvo/ZVUpdate.htm"; }
inline std::string DefaultWizardUrl() { return std::string(kPortalCdnCommonBaseUrl) + "Zarvo/ZVWizard24.zip"; }
inline std::string DefaultInstallUrl() { return std::string(kPortalCdnCommonBaseUrl) + "Zarvo/Setup.exe"; }
inline std::string DefaultUpdateUrl() { return std::string(kPortalWebUrl) + "/game/update.htm"; }
inline std::string DefaultPageUrl() { return std::string(kPortalWebUrl) + "/game/start.html"; }
