// zvpublish check: the command line of reading a published release as the update wizard does.
#include <cstdio>

#include "command_options.h"
#include "publish_commands.h"
#include "publish_defaults.h"
#include "publish_exit.h"

namespace {

std::vector<PublishOption> CheckOptions() {
  return {
      {"site", "DIR", "a site folder as release writes it (DIR/<host>/<path>)", ""},
      {"url", "SCRIPT_URL", "fetch the release from the servers instead (http_proxy is honoured)", ""},
      {"script-url", "URL", "the script's URL within --site", DefaultScriptUrl()},
  };
}

}  // namespace

int RunCheckCommand(const std::vector<std::string>& args) {
  const std::vector<PublishOption> table = CheckOptions();
  CCommandOptions options;
  std::string error;
  if (!options.Parse(args, table, &error)) {
    std::fprintf(stderr, "zvpublish check: %s\n", error.c_str());
    return kExitUsage;
  }
  if (options.help()) {
    std::fputs(FormatCommandHelp("zvpublish check (--site DIR | --url SCRIPT_URL) [options]",
                                 "Reads a published release the way the update wizard does and says whether it\n"
                                 "would update the run wizard from it (exit 0) or what is wrong (exit 1).",
                                 table)
                   .c_str(),
               stdout);
    return kExitOk;
  }
  std::fprintf(stderr, "zvpublish check: not available in this build yet\n");
  return kExitFailed;
}
