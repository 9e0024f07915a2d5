// What the starter control checks before it starts the update wizard, and how it tells the
// player why a start failed. Platform-free.
#pragma once

#include <string>

#include "run_param.h"

// The program the control starts, by its bare name, so the system's search finds it.
extern const char kUpdaterProgram[];  // "ZVUpdate26.exe"

// True when "RunMode", "AvatarURL", "UpdateURL", "ProgName", one of "AuthCookie",
// "DataCookie" and "CpCookie", "ServIP" and "ServPort" are all present (wherever the name
// index places them; an empty value counts).
bool HasRequiredParams(const CZVRunParam& params);

// Why a start failed: a detail message (a string id of starter_resources.h) and what follows
// it in brackets ("" for nothing).
struct LaunchFailureDetail {
  unsigned message_id = 0;
  std::string qualifier;
};

// result: what RunProgram returned (not 0); launch_code: the launch code it gave when the
// start itself failed (result 5110).
LaunchFailureDetail DescribeLaunchFailure(RunParamResult result, int launch_code);

// The whole message: the start-failure text with its "%s" (the first one only) replaced by
// the program's name, a blank line, and the detail text with its qualifier in brackets.
std::string ComposeLaunchFailureMessage(const std::string& start_failed_text, const std::string& detail_text,
                                        const LaunchFailureDetail& detail);
