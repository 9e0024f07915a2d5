// zvpublish page: the command line of writing a sample page for the portal.
#include <cstdio>

#include "command_options.h"
#include "publish_commands.h"
#include "publish_defaults.h"
#include "page_origin.h"
#include "page_writer.h"
#include "param_data.h"
#include "portal_config.h"
#include "publish_exit.h"
#include "publish_files.h"

namespace {

// Says which PageValues list an option's value goes into. kNone options shape the page itself and
// are not handed to the control.
enum ValueKind { kNone, kSealed, kPlain, kAdded, kExtra };

// param is null exactly for kNone options, which never reach emplace_back.
struct PageOption {
  PublishOption option;
  ValueKind kind;
  const char* param;  // the control's name for the value
};

// The table is rebuilt on every call, once for the parser and once for the value loop, so both see
// the same options in the same order. Within each list, values keep the order of this table.
std::vector<PageOption> PageOptionTable() {
  return {
      {{"out", "DIR", "where index.html and start_game.js go; required", ""}, kNone, nullptr},
      {{"title", "TEXT", "the page's title", "Zarvo demo game"}, kNone, nullptr},
      {{"page-url", "URL", "where the page will be served; must be one of the portal's page origins",
        DefaultPageUrl()},
       kNone, nullptr},
      {{"program", "NAME", "ProgName (sealed): the game", "ZarvoDemoGame"}, kSealed, "ProgName"},
      {{"run-mode", "TEXT", "RunMode (sealed)", "1"}, kSealed, "RunMode"},
      {{"script-url", "URL", "AvatarURL (sealed): the update-information script", DefaultScriptUrl()}, kSealed,
       "AvatarURL"},
      {{"update-url", "URL", "UpdateURL (sealed): the game's update page", DefaultUpdateUrl()}, kSealed, "UpdateURL"},
      {{"down-url", "URL", "DownURL (sealed): the game's full installer", DefaultInstallUrl()}, kSealed, "DownURL"},
      {{"auth-cookie", "TEXT", "AuthCookie (plain)", ""}, kPlain, "AuthCookie"},
      {{"data-cookie", "TEXT", "DataCookie (plain)", ""}, kPlain, "DataCookie"},
      {{"cp-cookie", "TEXT", "CpCookie (plain); a start needs one of the three cookies", "demo-session=1"}, kPlain,
       "CpCookie"},
      {{"serv-ip", "ADDRESS", "ServIP (plain): the game server", "127.0.0.1"}, kPlain, "ServIP"},
      {{"serv-port", "PORT", "ServPort (plain)", "30000"}, kPlain, "ServPort"},
      {{"spare-param", "TEXT", "SpareParam (plain)", ""}, kPlain, "SpareParam"},
      {{"url-host", "TEXT", "UrlHost (plain)", ""}, kPlain, "UrlHost"},
      {{"install-param", "TEXT", "InstallParam (plain)", ""}, kPlain, "InstallParam"},
      {{"statistics-url", "URL", "StatisticsURL (AddParam): where digest mismatches are reported",
        kPortalDefaultReportUrl},
       kAdded, "StatisticsURL"},
      {{"game-title", "TEXT", "GameTitle in the \"Extra\" group (NewAddParam), UTF-8", "Zarvo Demo"}, kExtra,
       "GameTitle"},
  };
}

// Keeps only the PublishOption part, which is all that Parse and FormatCommandHelp read.
std::vector<PublishOption> PageOptions() {
  std::vector<PublishOption> options;
  for (const PageOption& option : PageOptionTable()) options.push_back(option.option);
  return options;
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
  // Stray positional arguments and a missing --out share one message.
  if (!options.positional().empty() || options.Get("out").empty()) {
    std::fprintf(stderr, "zvpublish page: --out DIR is required (and nothing else); see --help\n");
    return kExitUsage;
  }
  // The control serves only pages of the portal's own origins: a page meant for any other
  // address would never start a game.
  const std::string page_url = options.Get("page-url");
  std::vector<PageOriginRule> origins;
  // A malformed origin list in the build is treated the same as a page URL outside it: the command
  // refuses.
  if (!ParsePageOriginRules(kPortalPageOrigins, &origins) || !IsPageAllowed(page_url, origins)) {
    std::fprintf(stderr,
                 "zvpublish page: the control would refuse a page at %s: it serves only pages of\n"
                 "  %s\n(set --page-url, or the build's ZV_PORTAL_PAGE_ORIGINS)\n",
                 page_url.c_str(), kPortalPageOrigins);
    return kExitRefused;
  }
  PageValues values;
  values.title = options.Get("title");
  for (const PageOption& option : PageOptionTable()) {
    const std::string value = options.Get(option.option.name);
    // Empty values are left out, so "--cp-cookie=" drops that option's default: values_ holds "",
    // Get returns it, and no CpCookie is written.
    if (value.empty() || option.kind == kNone) continue;
    // The length is counted in bytes of the UTF-8 argument, and the check runs before any file is
    // touched.
    if (value.size() > kMaxParamValueLength) {
      std::fprintf(stderr, "zvpublish page: --%s has more than %zu bytes, which the control refuses\n",
                   option.option.name, kMaxParamValueLength);
      return kExitRefused;
    }
    // kSealed, kPlain and kAdded each pick their own list; kExtra falls through to values.extra.
    auto& list = option.kind == kSealed  ? values.sealed
                 : option.kind == kPlain ? values.plain
                 : option.kind == kAdded ? values.added
                                         : values.extra;
    list.emplace_back(option.param, value);
  }
  std::string script;
  // PageScript can reject the collected values, and this too is a refusal, with no files written.
  if (!PageScript(values, &script, &error)) {
    std::fprintf(stderr, "zvpublish page: %s\n", error.c_str());
    return kExitRefused;
  }
  std::string out = options.Get("out");
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  CStagedFile html(out + "/index.html"), js(out + "/start_game.js");
  // Both Writes must succeed before either Commit runs, because the && chain stops at the first
  // failure; a second Commit failure can follow the first Commit succeeding.
  if (!html.Write(PageHtml(values.title, script), &error) || !js.Write(script, &error) || !html.Commit(&error) ||
      !js.Commit(&error)) {
    std::fprintf(stderr, "zvpublish page: %s\n", error.c_str());
    return kExitFailed;
  }
  // Printed only after both files are committed.
  std::printf("page   %s/index.html, for %s (an allowed page origin)\n"
              "script %s/start_game.js (wine cscript start_game.js starts the game)\n",
              out.c_str(), page_url.c_str(), out.c_str());
  return kExitOk;
}
