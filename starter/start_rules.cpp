#include "start_rules.h"

#include "run_param_result.h"
#include "starter_resources.h"

const char kUpdaterProgram[] = "ZVUpdate26.exe";

bool HasRequiredParams(const CZVRunParam& params) {
  static const char* const kRequired[] = {"RunMode", "AvatarURL", "UpdateURL", "ProgName"};
  for (const char* name : kRequired) {
    if (!params.HasParam(name)) return false;
  }
  if (!params.HasParam("AuthCookie") && !params.HasParam("DataCookie") && !params.HasParam("CpCookie")) return false;
  return params.HasParam("ServIP") && params.HasParam("ServPort");
}

LaunchFailureDetail DescribeLaunchFailure(RunParamResult result, int launch_code) {
  LaunchFailureDetail detail;
  if (result == RPR_MODULE_PARAMDATA_RUNPROGRAM_FAIL) {
    switch (launch_code) {
      case 0:
        detail.message_id = IDS_DETAIL_NO_RESOURCES;
        return detail;
      case ZVLC_ERROR_FILE_NOT_FOUND:
        detail.message_id = IDS_DETAIL_FILE_NOT_FOUND;
        return detail;
      case ZVLC_ERROR_PATH_NOT_FOUND:
        detail.message_id = IDS_DETAIL_BAD_PATH;
        return detail;
      case ZVLC_ERROR_BAD_FORMAT:
        detail.message_id = IDS_DETAIL_BAD_FORMAT;
        return detail;
      default:
        break;
    }
    detail.message_id = IDS_DETAIL_UNKNOWN_ERROR;
    const char* name = GetLaunchErrorName(launch_code);
    detail.qualifier = name != nullptr ? name : "code:" + std::to_string(launch_code);
    return detail;
  }
  // The hand-over failed before any start: the library's result says why.
  detail.message_id = IDS_DETAIL_HANDOVER_FAILED;
  const char* name = GetRunParamErrorName(result);
  detail.qualifier = name != nullptr ? name : "code:" + std::to_string(result);
  return detail;
}

std::string ComposeLaunchFailureMessage(const std::string& start_failed_text, const std::string& detail_text,
                                        const LaunchFailureDetail& detail) {
  std::string message = start_failed_text;
  const size_t slot = message.find("%s");
  if (slot != std::string::npos) message.replace(slot, 2, kUpdaterProgram);
  message += "\r\n\r\n";
  message += detail_text;
  if (!detail.qualifier.empty()) message += " (" + detail.qualifier + ")";
  return message;
}
