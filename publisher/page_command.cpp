// zvpublish page: the command line of writing a sample page for the portal.
#include <cstdio>

#include "command_options.h"
#include "publish_commands.h"
#include "publish_defaults.h"
#include "publish_exit.h"

namespace {

std::vector<PublishOption> PageOptions() {
  return {
      {"out", "DIR", "where index.html and start_game.js go; required", ""},
      {"script-url", "URL", "AvatarURL (sealed): the update-information script", DefaultScriptUrl()},
      {"program", "NAME", "ProgName (sealed): the game", "ZarvoDemoGame"},
  };
}

}  // namespace

int RunPageCommand(const std::vector<std::string>& args) {
  const std::vector<PublishOption> table = PageOptions();
  CCommandOptions options;
  std::string error;
  if (!options.Parse(args, table, &error)) {
    std::fprintf(stderr, "zvpublish page: %s\n", error.c_str());
    return kExitUsage;
  }
  if (options.help()) {
    std::fputs(FormatCommandHelp("zvpublish page --out DIR [options]",
                                 "Writes DIR/index.html (the control's object tag, its sealed and plain values,\n"
                                 "RunGame) and DIR/start_game.js, the same script, which `wine cscript\n"
                                 "start_game.js` runs unchanged.",
                                 table)
                   .c_str(),
               stdout);
    return kExitOk;
  }
  std::fprintf(stderr, "zvpublish page: not available in this build yet\n");
  return kExitFailed;
}
