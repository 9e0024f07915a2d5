// The log of the fake run wizard (tools/fakewizard): what each start of it received. The
// program appends one run per start, in records (record_file.h), to the file named by the
// environment variable ZV_FAKE_WIZARD_LOG:
//
//   run <variant>           "current", "older" or "newer": which build ran
//   pid <n>, parent <n>     its process id and its parent's (0 when not found)
//   parent_path <path>      the parent's program, read as the update wizard reads it
//   module <path>, cwd <path>, cmdline <text>
//   key <text>              its first command-line argument (the run key), or empty
//   text_form <text>        the parameter set's text form as the environment carrier
//                           brought it (sections and all), or empty
//   load <code>             what LoadParams returned
//   param <name> <value>    every parameter it then held, in creation order
//   clipboard <code> <text> only when LoadParams failed: the legacy clipboard carrier
//                           under the key, read and cleared as the update wizard does it
//   carrier_left <n>        environment variables "ZVRunEnv_*" left afterwards
//   end
//
// Values are the bytes the program received (CP949 text). Platform-free.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zve2e {

constexpr char kFakeWizardLogVariable[] = "ZV_FAKE_WIZARD_LOG";
constexpr char kWizardLogRunTag[] = "run";
constexpr char kWizardLogEndTag[] = "end";

struct FakeWizardRun {
  std::string variant;
  unsigned long pid = 0;
  unsigned long parent = 0;
  std::string parent_path;
  std::string module;
  std::string cwd;
  std::string command_line;
  std::string key;
  std::string text_form;
  int load_result = -1;
  std::vector<std::pair<std::string, std::string>> params;
  bool clipboard_read = false;
  int clipboard_result = -1;
  std::string clipboard_text;
  int carrier_left = -1;

  // The value of a parameter (names without regard to ASCII letter case, as the parameter
  // set compares them), or null.
  const std::string* Param(const std::string& name) const;
};

// The complete runs of a log's text, in order; a run still being written is left out.
std::vector<FakeWizardRun> ParseFakeWizardLog(const std::string& text);

}  // namespace zve2e
