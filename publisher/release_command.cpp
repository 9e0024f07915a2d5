// zvpublish release: the command line of writing one release into a site folder.
#include <cstdio>

#include "command_options.h"
#include "publish_commands.h"
#include "publish_defaults.h"
#include "publish_exit.h"

namespace {

std::vector<PublishOption> ReleaseOptions() {
  return {
      {"wizard", "EXE", "the run wizard executable (with a version resource); required", ""},
      {"site", "DIR", "the site folder: files go to DIR/<host>/<path of their URL>; required", ""},
      {"program", "NAME", "the script's ProgramName (the update wizard reads every script as this one's)",
       kScriptProgramName},
      {"script-url", "URL", "where the script is published (on the first patch server)", DefaultScriptUrl()},
      {"wizard-url", "URL", "where the archive is published (delivery network's /Common/ or the test server)",
       DefaultWizardUrl()},
      {"install-url", "URL", "the script's FullInstallFileURL (the game's full installer)", DefaultInstallUrl()},
      {"display-name", "TEXT", "the script's DisplayName (UTF-8, written as CP949)", ""},
  };
}

}  // namespace

int RunReleaseCommand(const std::vector<std::string>& args) {
  const std::vector<PublishOption> table = ReleaseOptions();
  CCommandOptions options;
  std::string error;
  if (!options.Parse(args, table, &error)) {
    std::fprintf(stderr, "zvpublish release: %s\n", error.c_str());
    return kExitUsage;
  }
  if (options.help()) {
    std::fputs(FormatCommandHelp("zvpublish release --wizard EXE --site DIR [options]",
                                 "Writes one release into the site folder: the zip archive holding ZVWizard24.exe,\n"
                                 "the update-information script (WizardVersion from the executable's version\n"
                                 "resource, WizardFileHash enciphered) and the hash-information list next to it.\n"
                                 "Refuses what the update wizard would refuse; nothing is left half-written.",
                                 table)
                   .c_str(),
               stdout);
    return kExitOk;
  }
  std::fprintf(stderr, "zvpublish release: not available in this build yet\n");
  return kExitFailed;
}
