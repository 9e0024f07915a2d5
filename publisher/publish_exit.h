// Exit codes of zvpublish, one table for every command.
#pragma once

enum PublishExit : int {
  kExitOk = 0,
  kExitRefused = 1,     // the input or the release is one the update wizard would refuse
  kExitUsage = 2,       // the command line is wrong
  kExitFailed = 3,      // a file could not be read or written, or a fetch failed
};
