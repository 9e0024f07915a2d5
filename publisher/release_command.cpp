// zvpublish release: the command line of writing one release into a site folder.
#include <cstdio>
#include <cstdlib>

#include "command_options.h"
#include "publish_commands.h"
#include "publish_defaults.h"
#include "code_pages.h"
#include "publish_exit.h"
#include "release_signature.h"
#include "release_writer.h"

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
      {"key", "FILE", "sign the release with this private key file (zvpublish keygen makes one)", ""},
      {"serial", "N", "the signed release's serial (default: one more than the site's current one)", ""},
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
                                 "Refuses what the update wizard would refuse; nothing is left half-written.\n"
                                 "With --key it also writes the release signature next to the script (.htm ->\n"
                                 "_sign.htm), which update wizards with the portal's public keys built in require.",
                                 table)
                   .c_str(),
               stdout);
    return kExitOk;
  }
  if (!options.positional().empty()) {
    std::fprintf(stderr, "zvpublish release: unexpected argument \"%s\"; see --help\n", options.positional()[0].c_str());
    return kExitUsage;
  }
  for (const char* required : {"wizard", "site"}) {
    if (options.Get(required).empty()) {
      std::fprintf(stderr, "zvpublish release: --%s is required; see --help\n", required);
      return kExitUsage;
    }
  }
  ReleaseSettings settings;
  settings.wizard_path = options.Get("wizard");
  settings.site = options.Get("site");
  while (settings.site.size() > 1 && settings.site.back() == '/') settings.site.pop_back();
  settings.program = options.Get("program");
  settings.script_url = options.Get("script-url");
  settings.wizard_url = options.Get("wizard-url");
  settings.install_url = options.Get("install-url");
  settings.display_name = options.Get("display-name");
  settings.key_path = options.Get("key");
  if (options.Has("serial")) {
    const std::string serial = options.Get("serial");
    char* end = nullptr;
    const unsigned long long value = std::strtoull(serial.c_str(), &end, 10);
    if (settings.key_path.empty() || serial.empty() || serial[0] < '1' || serial[0] > '9' || *end != '\0' ||
        value > kReleaseSerialMax) {
      std::fprintf(stderr, "zvpublish release: --serial takes a number from 1 to %llu and goes with --key\n",
                   static_cast<unsigned long long>(kReleaseSerialMax));
      return kExitUsage;
    }
    settings.serial = value;
  }

  ReleaseFiles files;
  if (!ComposeRelease(settings, &files, &error)) {
    std::fprintf(stderr, "zvpublish release: %s\n", error.c_str());
    return kExitRefused;
  }
  if (!PublishRelease(files, &error)) {
    std::fprintf(stderr, "zvpublish release: nothing published: %s\n", error.c_str());
    return kExitFailed;
  }
  std::printf("run wizard %s: FileVersion \"%s\" (fixed block %s), published as WizardVersion %s\n",
              settings.wizard_path.c_str(), Cp949ToUtf8(files.version.file_text).c_str(),
              files.version.fixed_version.c_str(), files.version.script_version.c_str());
  std::printf("archive     %s (%zu bytes, SHA-1 %s)\n", files.archive_path.c_str(), files.archive.size(),
              files.digest_hex.c_str());
  std::printf("script      %s (%zu bytes) for %s\n", files.script_path.c_str(), files.script.size(),
              settings.script_url.c_str());
  std::printf("hash list   %s (%zu bytes)\n", files.list_path.c_str(), files.hash_list.size());
  std::printf("archive URL %s\n", settings.wizard_url.c_str());
  if (!files.signature.empty()) {
    std::printf("signature   %s (release %llu, key id %s; the site held %s)\n", files.signature_path.c_str(),
                static_cast<unsigned long long>(files.serial), files.key_id.c_str(),
                files.previous_serial != 0 ? ("release " + std::to_string(files.previous_serial)).c_str() : "none");
  }
  return kExitOk;
}
