// Command-line options of zvpublish: each command declares its options in a table, which
// both the parser and the command's --help read, so the two never disagree.
#pragma once

#include <map>
#include <string>
#include <vector>

struct PublishOption {
  const char* name;        // without the leading "--"
  const char* value_name;  // null for a flag without a value
  const char* help;
  std::string default_value;  // shown by --help; empty when there is none
};

class CCommandOptions {
 public:
  // Reads "--name value", "--name=value", flags and positional arguments ("--" ends the
  // options). False, with *error naming the fault, for an unknown option, a missing value
  // or an option given twice. "--help" and "-h" set help() and stop reading.
  bool Parse(const std::vector<std::string>& args, const std::vector<PublishOption>& table, std::string* error);

  bool help() const { return help_; }
  bool Has(const std::string& name) const { return values_.count(name) != 0; }
  // The value given, else the table's default.
  std::string Get(const std::string& name) const;
  const std::vector<std::string>& positional() const { return positional_; }

 private:
  bool help_ = false;
  std::map<std::string, std::string> values_;
  std::map<std::string, std::string> defaults_;
  std::vector<std::string> positional_;
};

// The help text of a command: its usage line, what it does, and its options with defaults.
std::string FormatCommandHelp(const char* usage, const char* summary, const std::vector<PublishOption>& table);
