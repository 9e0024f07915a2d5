/*
 * Parses options and formats help from one table of PublishOption entries. Parse first copies
 * every table default into defaults_, then walks the arguments, filling values_ and positional_.
 * Get looks in values_ before defaults_, while Has looks only in values_, so a default never
 * counts as given. FormatCommandHelp lays out the same table with a 26-column left margin.
 */
#include "command_options.h"

bool CCommandOptions::Parse(const std::vector<std::string>& args, const std::vector<PublishOption>& table,
                            std::string* error) {
  for (const PublishOption& option : table) defaults_[option.name] = option.default_value;
  bool options_ended = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-", anything not starting with '-', and everything after "--" are all kept as
    // positional arguments.
    if (options_ended || arg.size() < 2 || arg[0] != '-' || arg == "-") {
      positional_.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    // Reading stops here, so arguments after --help are never checked: "--help --bogus" still
    // succeeds.
    if (arg == "--help" || arg == "-h") {
      help_ = true;
      return true;
    }
    // The only single-dash option accepted is -h; "-x" is rejected here.
    if (arg.compare(0, 2, "--") != 0) {
      *error = "unknown option " + arg;
      return false;
    }
    const size_t equals = arg.find('=');
    // The name ends at the first '=', so "--site=a=b" gives the name "site" and the value "a=b".
    const std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
    const PublishOption* known = nullptr;
    for (const PublishOption& option : table) {
      if (name == option.name) known = &option;
    }
    if (known == nullptr) {
      *error = "unknown option --" + name;
      return false;
    }
    // values_ is keyed by name, so a second "--name" would overwrite the first value; it is
    // refused instead.
    if (values_.count(name) != 0) {
      *error = "--" + name + " is given twice";
      return false;
    }
    if (known->value_name == nullptr) {
      if (equals != std::string::npos) {
        *error = "--" + name + " takes no value";
        return false;
      }
      // A flag records "1", so Has("name") is true and Get("name") returns "1".
      values_[name] = "1";
    } else if (equals != std::string::npos) {
      values_[name] = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is taken as it stands, even when it starts with "--": "--out --help"
      // sets out to "--help".
      values_[name] = args[++i];
    } else {
      *error = "--" + name + " needs a value (" + known->value_name + ")";
      return false;
    }
  }
  return true;
}

std::string CCommandOptions::Get(const std::string& name) const {
  const auto given = values_.find(name);
  if (given != values_.end()) return given->second;
  const auto fallback = defaults_.find(name);
  return fallback != defaults_.end() ? fallback->second : std::string();
}

std::string FormatCommandHelp(const char* usage, const char* summary, const std::vector<PublishOption>& table) {
  std::string text = std::string("usage: ") + usage + "\n\n" + summary + "\n";
  if (table.empty()) return text;
  text += "\noptions:\n";
  for (const PublishOption& option : table) {
    std::string left = std::string("  --") + option.name;
    if (option.value_name != nullptr) left += std::string(" ") + option.value_name;
    // "  --site DIR" is 12 characters and is padded to 26, so its help follows on the same line. A
    // left part of 26 or more characters puts the help on the next line, indented 26.
    if (left.size() < 26) left.resize(26, ' ');
    else left += "\n" + std::string(26, ' ');
    text += left + option.help + "\n";
    if (!option.default_value.empty()) text += std::string(26, ' ') + "default: " + option.default_value + "\n";
  }
  text += "  --help                  this text\n";
  return text;
}
