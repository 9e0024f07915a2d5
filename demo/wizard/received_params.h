// What the demo run wizard received, as a game's own launcher reads it: the parameter set
// its parent handed over (CZVRunParam::LoadParams), listed in creation order with the group
// each one sits in, and the record file the wizard writes for people and tests.
//
// Record file: UTF-8 text, one record a line, fields separated by tabs; in every field a
// backslash, tab, line feed and carriage return are written as \\, \t, \n and \r:
//
//   program <TAB> path of the running wizard
//   version <TAB> its file version ("1.0.0.2")
//   load <TAB> result code <TAB> result name
//   param <TAB> group ("" for the default one) <TAB> name <TAB> value
//   end
#pragma once

#include <string>
#include <vector>

#include "run_param.h"

namespace zvdemo {

// The groups a game's pages put parameters into; every other parameter sits in the default
// group, which the library does not name.
extern const char* const kKnownGroups[];
extern const size_t kKnownGroupCount;

struct ReceivedParam {
  std::string group;  // "" for the default group
  std::string name;
  std::string value;  // bytes as handed over (the page's code page)
};

// Every parameter of params in creation order. A name set in two groups lists the value of
// the group it was last set in twice: the library looks bare names up that way.
std::vector<ReceivedParam> ListParams(const CZVRunParam& params);

// One field of the record file, escaped.
std::string EscapeField(const std::string& text);

// The whole record file. program and version are UTF-8 already; convert turns the
// handed-over bytes (groups, names, values) into UTF-8.
using TextConverter = std::string (*)(const std::string& bytes);
std::string FormatRecordFile(const std::string& program, const std::string& version, int load_result,
                             const char* load_name, const std::vector<ReceivedParam>& params,
                             TextConverter convert);

}  // namespace zvdemo
