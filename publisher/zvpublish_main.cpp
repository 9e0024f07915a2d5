// zvpublish: the portal operator's publishing tool. Writes what the update wizard reads (the
// update-information script, the hash-information list, the run wizard's archive), the
// sealed page values and a sample page, and checks a published release as the update
// wizard would read it.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "publish_commands.h"
#include "publish_exit.h"

namespace {

struct Command {
  const char* name;
  int (*run)(const std::vector<std::string>& args);
  const char* summary;
};

const Command kCommands[] = {
    {"release", RunReleaseCommand, "write a release (archive, script, hash list) into a site folder"},
    {"check", RunCheckCommand, "read a published release as the update wizard does and say what it would do"},
    {"seal", RunSealCommand, "print the sealed form of a page value"},
    {"unseal", RunUnsealCommand, "print the plain value of a sealed page value"},
    {"page", RunPageCommand, "write a sample page (index.html and start_game.js) that starts a game"},
    {"keygen", RunKeygenCommand, "make a release key: a private key file, and the public key to build in"},
};

void PrintUsage(FILE* out) {
  std::fprintf(out, "usage: zvpublish COMMAND [options]   (zvpublish COMMAND --help for its options)\n\ncommands:\n");
  for (const Command& command : kCommands) std::fprintf(out, "  %-9s %s\n", command.name, command.summary);
  std::fprintf(out,
               "\nexit codes: 0 done (check: the update wizard would accept the release), 1 refused or\n"
               "faulty release, 2 wrong command line, 3 a file or fetch failed\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    PrintUsage(stderr);
    return kExitUsage;
  }
  const std::string name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    PrintUsage(stdout);
    return kExitOk;
  }
  for (const Command& command : kCommands) {
    if (name == command.name) return command.run(std::vector<std::string>(argv + 2, argv + argc));
  }
  std::fprintf(stderr, "zvpublish: unknown command \"%s\"\n", name.c_str());
  PrintUsage(stderr);
  return kExitUsage;
}
