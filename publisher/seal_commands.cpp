// zvpublish seal / unseal: the sealed form of a page value, through the starter control's
// own sealing (param_data.h).
#include <cstdio>
#include <iostream>
#include <iterator>

#include "command_options.h"
#include "param_data.h"
#include "publish_commands.h"
#include "publish_exit.h"

namespace {

const std::vector<PublishOption> kSealOptions = {
    {"separator", "KIND", "how hex pairs are joined: none, plus, blank or escaped-plus", "none"},
};

// Maps a --separator kind to the text put between hex pairs, and returns false for any other kind,
// which the caller reports as a usage fault; for example "escaped-plus" gives "%2B", the
// URL-escaped form of "+".
bool SeparatorText(const std::string& kind, std::string* separator) {
  if (kind == "none") *separator = "";
  else if (kind == "plus") *separator = "+";
  else if (kind == "blank") *separator = " ";
  else if (kind == "escaped-plus") *separator = "%2B";
  else return false;
  return true;
}

// The one positional argument, or standard input's bytes for "-".
bool ReadValue(const CCommandOptions& options, const char* command, std::string* value) {
  // Neither no argument nor two arguments is taken; both cases end the command with the usage exit
  // code.
  if (options.positional().size() != 1) {
    std::fprintf(stderr, "zvpublish %s: give exactly one value (or - for standard input); see --help\n", command);
    return false;
  }
  *value = options.positional()[0];
  // With "-", the whole of standard input becomes the value, byte for byte, including a trailing
  // line end: seal keeps that line end in the value, while unseal strips it.
  if (*value == "-") {
    std::cin >> std::noskipws;
    value->assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  }
  return true;
}

}  // namespace

// Steps run in this order: parse, help, read the value, check the separator, check the length,
// then seal; argument faults give kExitUsage and values the control would not keep give
// kExitRefused.
int RunSealCommand(const std::vector<std::string>& args) {
  CCommandOptions options;
  std::string error;
  if (!options.Parse(args, kSealOptions, &error)) {
    std::fprintf(stderr, "zvpublish seal: %s\n", error.c_str());
    return kExitUsage;
  }
  if (options.help()) {
    std::fputs(FormatCommandHelp("zvpublish seal [--separator KIND] (TEXT | -)",
                                 "Prints the sealed form of a page value (ProgName, RunMode, AvatarURL, DownURL,\n"
                                 "UpdateURL): Triple-DES under the starter control's pass-key, as hex pairs.\n"
                                 "The value is sealed as the bytes given; text beyond ASCII must be CP949, as the\n"
                                 "control sees it: printf %s \"$t\" | iconv -t CP949 | zvpublish seal -",
                                 kSealOptions)
                   .c_str(),
               stdout);
    return kExitOk;
  }
  std::string plain;
  if (!ReadValue(options, "seal", &plain)) return kExitUsage;
  std::string separator;
  if (!SeparatorText(options.Get("separator"), &separator)) {
    std::fprintf(stderr, "zvpublish seal: --separator must be none, plus, blank or escaped-plus\n");
    return kExitUsage;
  }
  // The limit counts bytes, so text beyond ASCII in CP949, with two bytes for each Korean
  // character, uses up the limit twice as fast.
  if (plain.size() > kMaxParamValueLength) {
    std::fprintf(stderr, "zvpublish seal: the value has %zu bytes; the control keeps at most %zu\n", plain.size(),
                 kMaxParamValueLength);
    return kExitRefused;
  }
  std::string sealed;
  if (!SealParamValue(plain, separator, &sealed)) {
    std::fprintf(stderr, "zvpublish seal: an empty value cannot be sealed\n");
    return kExitRefused;
  }
  std::printf("%s\n", sealed.c_str());
  return kExitOk;
}

int RunUnsealCommand(const std::vector<std::string>& args) {
  CCommandOptions options;
  std::string error;
  if (!options.Parse(args, {}, &error)) {
    std::fprintf(stderr, "zvpublish unseal: %s\n", error.c_str());
    return kExitUsage;
  }
  if (options.help()) {
    std::fputs(FormatCommandHelp("zvpublish unseal (SEALED | -)",
                                 "Prints the plain value of a sealed page value, as the starter control unseals\n"
                                 "it (the bytes as they are: CP949 for text beyond ASCII).",
                                 {})
                   .c_str(),
               stdout);
    return kExitOk;
  }
  std::string sealed;
  if (!ReadValue(options, "unseal", &sealed)) return kExitUsage;
  while (!sealed.empty() && (sealed.back() == '\n' || sealed.back() == '\r')) sealed.pop_back();
  std::string plain;
  if (!UnsealParamValue(sealed.c_str(), &plain)) {
    std::fprintf(stderr, "zvpublish unseal: not a sealed value (the control would drop it without a word)\n");
    return kExitRefused;
  }
  // fwrite writes every byte of the plain value, including any NUL byte, which printf's %s would
  // stop at.
  std::fwrite(plain.data(), 1, plain.size(), stdout);
  std::fputc('\n', stdout);
  return kExitOk;
}
