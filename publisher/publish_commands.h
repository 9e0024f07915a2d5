// The commands of zvpublish. Each takes the arguments after its name and returns the
// process's exit code (publish_exit.h); messages go to stderr, results to stdout.
#pragma once

#include <string>
#include <vector>

int RunReleaseCommand(const std::vector<std::string>& args);
int RunSealCommand(const std::vector<std::string>& args);
int RunUnsealCommand(const std::vector<std::string>& args);
int RunPageCommand(const std::vector<std::string>& args);
int RunCheckCommand(const std::vector<std::string>& args);
int RunKeygenCommand(const std::vector<std::string>& args);
