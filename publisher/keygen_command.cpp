// zvpublish keygen: a new release key. The private key goes into a file of its owner's alone;
// the public key is printed as the portal configuration takes it (ZV_PORTAL_RELEASE_KEYS).
#include <cstdio>

#include "command_options.h"
#include "publish_commands.h"
#include "publish_exit.h"
#include "release_key_file.h"

namespace {

// out has no default, so Get returns "" when it is not given; RunKeygenCommand checks for that
// below.
std::vector<PublishOption> KeygenOptions() {
  return {{"out", "FILE", "the new private key file (PEM, mode 0600; never overwritten); required", ""}};
}

}  // namespace

// Makes a new key, writes the private key to --out and prints the public key. On standard output
// only the public key line appears; the file path and key id go to standard error.
int RunKeygenCommand(const std::vector<std::string>& args) {
  const std::vector<PublishOption> table = KeygenOptions();
  CCommandOptions options;
  std::string error;
  if (!options.Parse(args, table, &error)) {
    std::fprintf(stderr, "zvpublish keygen: %s\n", error.c_str());
    return kExitUsage;
  }
  if (options.help()) {
    std::fputs(FormatCommandHelp("zvpublish keygen --out FILE",
                                 "Makes a new Ed25519 release key: writes the private key to FILE (keep it off the\n"
                                 "servers; `zvpublish release --key FILE` signs with it) and prints the public key,\n"
                                 "64 hex digits, alone on standard output: build it into the update wizard with\n"
                                 "-DZV_PORTAL_RELEASE_KEYS=<public key> (two keys, separated by ';', to rotate).",
                                 table)
                   .c_str(),
               stdout);
    return kExitOk;
  }
  if (!options.positional().empty()) {
    std::fprintf(stderr, "zvpublish keygen: unexpected argument \"%s\"; see --help\n", options.positional()[0].c_str());
    return kExitUsage;
  }
  // Get is tested instead of Has, so an empty "--out=" is rejected as well.
  if (options.Get("out").empty()) {
    std::fprintf(stderr, "zvpublish keygen: --out is required; see --help\n");
    return kExitUsage;
  }
  ZVReleasePrivateKey key;
  // The key is generated first and written only if that succeeds. Either failure leaves error set
  // and exits with kExitFailed, with nothing on standard output.
  if (!GenerateReleaseKey(&key, &error) || !WriteReleaseKeyFile(options.Get("out"), key, &error)) {
    std::fprintf(stderr, "zvpublish keygen: %s\n", error.c_str());
    return kExitFailed;
  }
  const ZVReleasePublicKey public_key = ReleasePublicKeyOf(key);
  // This message goes to stderr so that standard output holds only the key line below and can be
  // captured as it stands.
  std::fprintf(stderr, "private key written to %s (key id %s); the public key follows\n", options.Get("out").c_str(),
               FormatReleaseKeyId(ReleaseKeyIdOf(public_key)).c_str());
  std::printf("%s\n", FormatReleasePublicKey(public_key).c_str());
  return kExitOk;
}
