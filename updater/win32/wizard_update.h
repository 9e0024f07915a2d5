// The update procedure of the run wizard ZVWizard24.exe in the user's application-data folder
// ("<roaming application data>\zarvo"): is it present and as new as the update-information
// script says, and if not, download its archive, verify it, take the run wizard out of it
// and put it in place. Runs on the update dialog's worker thread.
//
// Files next to the run wizard during an update, both removed on every path:
//   ZVWizard24.exe.zip   the downloaded archive
//   ZVWizard24.exe_      the run wizard as it is taken out of the archive
// The installed run wizard is replaced in one step, only by a verified and completely
// extracted file; on any failure the old one stays as it was.
#pragma once

#include "update_result.h"

// Reads the script and compares versions. 0 with *needs_update false when the installed run
// wizard is current (its read-only, hidden and system flags are then cleared); 0 with
// *needs_update true when it must be fetched; 1502 when the script could not be read (its
// message was shown); 2002 when the script names an archive outside the accepted bases.
UpdateResult CheckWizard(bool* needs_update);

// Sets the process-wide run wizard folder and path and makes the folder when it is missing.
// True when the folder and the run wizard both exist.
bool PrepareWizardPath();

// Downloads, verifies, extracts and replaces the run wizard: 0, or a code from 5002 to 5011,
// 2002 for an archive outside the accepted bases, 3002 (WIZARDTHREAD_EXTRACT) when the item
// cannot be inflated, 1000 when its piece buffer cannot be had. A digest mismatch (5011) also
// sends the hash-check report. The archive and the item pass through one fixed buffer, so
// memory does not grow with their size. With release keys built in, the release is checked
// first (signed_release.h: 5012 to 5014) and nothing else is fetched unless it passes; 5012
// also when the verified list cannot be loaded and the script gives no digest of its own.
UpdateResult UpdateWizardFile();
