// CZVRunParam: the facade through which a program fills a parameter set and starts the
// next program with it (RunProgram), or reads the set its parent handed over (LoadParams).
//
// Hand-over: the parent serialises the set, enciphers it under a run key and puts it into
// the environment carrier (env_carrier.h) just before the start, and restores its own
// environment right after; the run key is the child's only command-line argument. The
// child loads the set with the key from its command line and removes the carrier.
//
// The object's set lives in the process-wide CZVRunParamModuleMan, keyed by the object's
// address, so objects can be neither copied nor moved. One thread uses an object; objects
// may live on different threads.
#pragma once

#include <cstdint>

#include "run_param_result.h"

class CZVRunParamSet;

class CZVRunParam {
 public:
  CZVRunParam();
  virtual ~CZVRunParam();
  CZVRunParam(const CZVRunParam&) = delete;
  CZVRunParam& operator=(const CZVRunParam&) = delete;

  // A null value removes the parameter. Without a section, the section in which the name
  // was last set is used, else the default section.
  RunParamResult SetParam(const char* name, const char* value);
  RunParamResult SetParam(const char* section, const char* name, const char* value);
  RunParamResult RemoveParam(const char* name);
  bool HasParam(const char* name) const;
  // The value, or null when there is no such parameter. Valid until it changes.
  const char* GetParam(const char* name) const;
  const char* GetParam(const char* section, const char* name) const;
  uint32_t GetParamCount() const;
  // The name at index in creation order, or null when index is out of range.
  const char* GetParamName(uint32_t index) const;

  // Reads the set handed over by the parent: run_key null takes the first command-line
  // argument (5006 when there is none). Errors: 3101 no carrier, 3102, 5301, 5303, 5304,
  // 5005 malformed text. On success and with clear_carriers, the environment carrier and
  // the clipboard carrier are removed; on failure they stay for a fallback reader.
  RunParamResult LoadParams(const char* run_key = nullptr, bool clear_carriers = true);

  // Starts program (its folder is the working directory) with the set: run_key null
  // generates a fresh key. The parent's environment is restored afterwards, including a
  // carrier it held before. Starts on several threads take turns. 5110 when the start
  // fails; *launch_code gets the launch code.
  RunParamResult RunProgram(const char* program, int* launch_code = nullptr, const char* run_key = nullptr);

 private:
  CZVRunParamSet* Set() const;
};
