// Names of the update wizard's result codes and the code line of its messages.
#include "update_result.h"

#include <cstdio>
#include <new>

const char* GetErrorCodeName(UpdateResult code) {
  switch (code) {
// Each table entry becomes a case returning its stringified name, so the switch and the enum come
// from one table.
#define ZV_UPDATE_RESULT_CASE(value, name) \
  case value:                              \
    return #name;
    ZV_UPDATE_RESULT_TABLE(ZV_UPDATE_RESULT_CASE)
#undef ZV_UPDATE_RESULT_CASE
    default:
      // Unnamed values, such as 5110, give null.
      return nullptr;
  }
}

void FormatErrorCode(UpdateResult code, std::string* out) {
  if (const char* name = GetErrorCodeName(code)) {
    out->assign(name);
    return;
  }
  // "Unknown Error Code(-2147483648)" is 31 characters.
  char text[48];
  // The int cast matches %d.
  std::snprintf(text, sizeof(text), kUnknownErrorCodeFormat, static_cast<int>(code));
  out->assign(text);
}

std::string FormatErrorCode(UpdateResult code) {
  std::string text;
  FormatErrorCode(code, &text);
  return text;
}

std::string AppendErrorCodeLine(const std::string& message, UpdateResult code) {
  // Message "Failed" with code 2402 gives "Failed\r\n\r\nCode: NOT_ENOUGH_RUNPARAM".
  return message + "\r\n\r\nCode: " + FormatErrorCode(code);
}

UpdateResult RunReportingExceptions(const std::function<UpdateResult()>& job) {
  try {
    return job();
  } catch (const std::bad_alloc&) {
    return UR_NOT_ENOUGH_MEMORY;
  } catch (...) {
    return UR_UNKNOWNERROR;
  }
}
