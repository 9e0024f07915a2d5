// zv_sealparam: writes the sealed form of parameter values for a portal's pages, which hand
// ProgName, RunMode, AvatarURL, DownURL and UpdateURL to the starter control sealed.
//
//   zv_sealparam [--separator none|plus|blank|escaped-plus] VALUE...   one sealed value a line
//   zv_sealparam [--separator ...] -                                   the bytes of standard input
//
// Values are sealed as the bytes given: text beyond ASCII must be in the Korean ANSI code page
// (CP949), as the control sees it, e.g. printf %s "$title" | iconv -t CP949 | zv_sealparam -
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>

#include "param_data.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: zv_sealparam [--separator none|plus|blank|escaped-plus] (VALUE... | -)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string separator;
  int first = 1;
  if (argc > 2 && std::strcmp(argv[1], "--separator") == 0) {
    const std::string kind = argv[2];
    if (kind == "plus") {
      separator = "+";
    } else if (kind == "blank") {
      separator = " ";
    } else if (kind == "escaped-plus") {
      separator = "%2B";
    } else if (kind != "none") {
      return Usage();
    }
    first = 3;
  }
  if (first >= argc) return Usage();

  for (int i = first; i < argc; ++i) {
    std::string plain = argv[i];
    if (plain == "-") {
      std::cin >> std::noskipws;
      plain.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    }
    std::string sealed;
    if (!SealParamValue(plain, separator, &sealed)) {
      std::fprintf(stderr, "zv_sealparam: cannot seal an empty value\n");
      return 1;
    }
    std::printf("%s\n", sealed.c_str());
  }
  return 0;
}
