// zvpublish check: the command line of reading a published release as the update wizard does.
#include <cstdio>

#include "command_options.h"
#include "publish_commands.h"
#include "publish_defaults.h"
#include "publish_exit.h"
#include "release_check.h"
#include "release_key_file.h"
#include "release_source.h"

namespace {

// Only script-url has a default; site and url default to "", so whether they were given is decided
// with Has.
std::vector<PublishOption> CheckOptions() {
  return {
      {"site", "DIR", "a site folder as release writes it (DIR/<host>/<path>)", ""},
      {"url", "SCRIPT_URL", "fetch the release from the servers instead (http_proxy is honoured)", ""},
      {"script-url", "URL", "the script's URL within --site", DefaultScriptUrl()},
      {"public-key", "KEYS", "check the release signature too: public keys (64 hex digits each, ';' between)", ""},
  };
}

}  // namespace

// Parses and validates the options, opens the site folder or the HTTP source, runs CheckRelease
// and turns its fault into the exit code: kExitOk when nothing is wrong, kExitFailed when the
// script, archive or signature could not be fetched, kExitRefused for any other fault, and
// kExitUsage for bad options.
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
                                 "would update the run wizard from it (exit 0) or what is wrong (exit 1; exit 3\n"
                                 "when the script, the archive or the signature cannot be had at all). With\n"
                                 "--public-key it also checks the release signature, as an update wizard with\n"
                                 "those keys built in does.",
                                 table)
                   .c_str(),
               stdout);
    return kExitOk;
  }
  if (!options.positional().empty()) {
    std::fprintf(stderr, "zvpublish check: unexpected argument \"%s\"; see --help\n", options.positional()[0].c_str());
    return kExitUsage;
  }
  // Equal answers mean both or neither were given, and exactly one source must be named.
  if (options.Has("site") == options.Has("url")) {
    std::fprintf(stderr, "zvpublish check: give either --site DIR or --url SCRIPT_URL; see --help\n");
    return kExitUsage;
  }
  std::vector<ZVReleasePublicKey> keys;
  // The key list is parsed before any source is opened, so a malformed key is a usage error that
  // costs no download.
  if (options.Has("public-key") && !ParseReleaseKeyList(options.Get("public-key"), &keys, &error)) {
    std::fprintf(stderr, "zvpublish check: --public-key: %s\n", error.c_str());
    return kExitUsage;
  }
  ReleaseCheckResult result;
  if (options.Has("url")) {
    // Has is true only for an explicit --script-url; its default alone does not trigger this
    // error.
    if (options.Has("script-url")) {
      std::fprintf(stderr, "zvpublish check: --script-url goes with --site; --url names the script already\n");
      return kExitUsage;
    }
    CHttpSource source;
    result = CheckRelease(&source, options.Get("url"), keys);
  } else {
    std::string site = options.Get("site");
    while (site.size() > 1 && site.back() == '/') site.pop_back();
    CSiteFolderSource source(site);
    result = CheckRelease(&source, options.Get("script-url"), keys);
  }
  // Notes are printed whether or not the check passes.
  for (const std::string& note : result.notes) std::printf("note: %s\n", note.c_str());
  if (result.fault != ReleaseFault::kNone) {
    std::printf("REFUSED (%s): %s\n", ReleaseFaultText(result.fault), result.message.c_str());
    // Unavailable inputs exit with kExitFailed, which the help text calls exit 3; every other
    // fault is a refusal (exit 1).
    return result.fault == ReleaseFault::kScriptUnavailable || result.fault == ReleaseFault::kArchiveUnavailable ||
                   result.fault == ReleaseFault::kSignatureUnavailable
               ? kExitFailed
               : kExitRefused;
  }
  std::printf("OK: %s\n", result.message.c_str());
  return kExitOk;
}
