// CZVUpdateManager: fetches the update-information script that the start named and keeps
// its parsed record for the update procedure. One process-wide instance, used by the update
// dialog's worker thread alone; it is never destroyed, so a worker still running while the
// process ends never meets a destroyed parser.
#pragma once

#include <cstdint>
#include <string>

#include "sentence_parse.h"

class ScriptFileLists;

class CZVUpdateManager {
 public:
  static CZVUpdateManager& Instance();

  // Fetches and parses the script at the process-wide script URL as "ZarvoAvatar". True when
  // it was read and is complete, or when there is no script URL; false after a failure, whose
  // message has been shown.
  bool ReadScript();

  // Fetches the script for program name from url, with retries through the alternative patch
  // servers (script_fetch.h); only the last attempt shows its failure. 1 on success, 0 on failure.
  int FetchScript(const std::string& name, const std::string& url, CSentenceParse* parser,
                  ScriptFileLists* lists, int32_t current_version);

  // One attempt: GET without cache, redirects or extra headers, then the body line by line into
  // parser, then the record's checks. 1 on success; 0 on failure, after a message unless silent.
  int FetchScriptOnce(const std::string& name, const std::string& url, CSentenceParse* parser,
                      ScriptFileLists* lists, int32_t current_version, bool silent);

  const CSentenceParse& parser() const { return parser_; }
  // The exact bytes of the script that ReadScript read last, as a release signature covers them.
  const std::string& script_bytes() const { return script_bytes_; }

 private:
  CZVUpdateManager() = default;

  CSentenceParse parser_;
  std::string script_bytes_;
};
