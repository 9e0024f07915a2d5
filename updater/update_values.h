// The update wizard's process-wide values: what start-up takes from the run parameters and
// works out, and what the update worker sets up (the run wizard's folder and path).
//
// Threads: start-up writes every value before the update dialog starts its worker and
// changes none while the dialog runs; the worker alone writes the run wizard folder and
// path, and start-up reads them only after the dialog has ended. The object is created on
// first use and never destroyed, so a worker still running while the process ends never
// meets a destroyed value.
#pragma once

#include <string>

struct ZVUpdateValues {
  std::string run_wizard_folder;  // "<application data>\zarvo"
  std::string run_wizard_path;    // run wizard folder + "\ZVWizard24.exe"
  std::string run_mode;           // "RunMode"
  std::string program_name;       // "ProgName"
  std::string script_url;         // "AvatarURL"
  std::string update_url;         // "UpdateURL"
  std::string statistics_url;     // "StatisticsURL"
  std::string browser_name;       // worked out at start-up
  // Base URLs of the patch servers tried after the first, separated by ';'.
  std::string alternative_patch_servers;
};

ZVUpdateValues& GetUpdateValues();

// Back to empty values, so that each test starts from a known state.
void ResetUpdateValuesForTesting();
