// Result codes of the update wizard and their names. This header is the one table of
// them: codes are grouped by hundreds, the first value of a group names the group itself.
// The download code, the run-parameter library and the update procedure share this
// numbering; a value without a name here (such as the launch failure 5110) is still a
// valid code and is shown through the fallback text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

typedef int32_t UpdateResult;

// X(code, name): every named code, in value order.
#define ZV_UPDATE_RESULT_TABLE(X)                                   \
  X(0, SUCCESS)                                                     \
  X(1000, NOT_ENOUGH_MEMORY)                                        \
  X(1500, FAIL_ANALYZE_WIZARD_VER)                                  \
  X(1501, CANT_UPDATEWIZARD)                                        \
  X(1502, CANT_READPATCHSCRIPT)                                     \
  X(2000, INVALID_PARAM)                                            \
  X(2001, INVALID_KEY)                                              \
  X(2002, INVALID_URL)                                              \
  X(2100, NOT_EXIST_DATA)                                           \
  X(2101, NOTEXIST_URLHOST)                                         \
  X(2200, BLANK_CMDLINE)                                            \
  X(2201, INVALID_CMDLINE)                                          \
  X(2300, FAIL_LOAD_CBDATA)                                         \
  X(2301, NOT_EXIST_CBDATA)                                         \
  X(2302, CANT_SAVE_CBDATA)                                         \
  X(2303, FAIL_WRITECBDATA)                                         \
  X(2304, INVALID_CB_FORMAT)                                        \
  X(2400, FAIL_BUILD_PARAMSTRING)                                   \
  X(2401, FAIL_SET_PARAM)                                           \
  X(2402, NOT_ENOUGH_RUNPARAM)                                      \
  X(2403, FAIL_BUILD_RUNPARAM)                                      \
  X(2500, CANT_OPEN_EXTRAWEB)                                       \
  X(2501, CANT_READ_EXTRAWEB)                                       \
  X(2502, MISSING_VALUE_EXTRAWEB)                                   \
  X(2503, TOO_BIGSIZE_EXTRAWEB)                                     \
  X(2504, NOTEXIST_HEADER_EXTRAWEB)                                 \
  X(3000, WIZARDTHREAD)                                             \
  X(3001, WIZARDTHREAD_NOTVALID)                                    \
  X(3002, WIZARDTHREAD_EXTRACT)                                     \
  X(3003, WIZARDTHREAD_CANTOPEN_EXTFILE)                            \
  X(3004, WIZARDTHREAD_CANTOPENZIP)                                 \
  X(3005, WIZARDTHREAD_CANTWRITEFILE)                               \
  X(3006, WIZARDTHREAD_CANTWRITEFILE_AVATADLL)                      \
  X(3007, WIZARDTHREAD_CANTDOWNLOADFILE)                            \
  X(3008, WIZARDTHREAD_USER_STOP)                                   \
  X(3009, WIZARDTHREAD_NOTFOUND_INSTALL_FILE)                       \
  X(3010, WIZARDTHREAD_CANT_CREATETHREAD)                           \
  X(3011, WIZARDTHREAD_ALREADY_CREATETHREAD)                        \
  X(3012, WIZARDTHREAD_INVALID_DOWNLOADLIB)                         \
  X(3100, WIZARDTHREAD_EXEC_INSTALL)                                \
  X(3101, WIZARDTHREAD_EXEC_INSTALL_TIMEOUT)                        \
  X(3102, WIZARDTHREAD_EXEC_INSTALL_NOTFOUND_REGINFO)               \
  X(3103, WIZARDTHREAD_EXEC_INSTALL_NOTMATCH_MINUPDATEVER)          \
  X(3104, WIZARDTHREAD_EXEC_INSTALL_UNKNOWN)                        \
  X(3200, WIZARDTHREAD_BIN_INSTALL)                                 \
  X(3201, WIZARDTHREAD_BIN_INSTALL_CANTOPEN)                        \
  X(3202, WIZARDTHREAD_BIN_INSTALL_CANTSEEK)                        \
  X(3203, WIZARDTHREAD_BIN_INSTALL_CANTOPENFILE)                    \
  X(3204, WIZARDTHREAD_BIN_INSTALL_INVALIDJUMPPOINT)                \
  X(3205, WIZARDTHREAD_BIN_INSTALL_CANTOPENZIP)                     \
  X(3206, WIZARDTHREAD_BIN_INSTALL_SETUPISTOOBIG)                   \
  X(3207, WIZARDTHREAD_BIN_INSTALL_CANTEXTRACTSETUP)                \
  X(3208, WIZARDTHREAD_BIN_INSTALL_CANTFINDSETUPSCRIPT)             \
  X(3209, WIZARDTHREAD_BIN_INSTALL_INVALIDFORMAT)                   \
  X(3210, WIZARDTHREAD_BIN_INSTALL_NOTENOUGHSPACE)                  \
  X(3211, WIZARDTHREAD_BIN_INSTALL_CANTCREATEREGSTRY)               \
  X(3500, DOWNLOAD)                                                 \
  X(3501, DOWNLOAD_CANT_INIT)                                       \
  X(3502, DOWNLOAD_CANT_OPEN_FILE)                                  \
  X(3503, DOWNLOAD_CANT_OPEN_URL)                                   \
  X(3504, DOWNLOAD_CANT_READ_URL)                                   \
  X(3505, DOWNLOAD_CANT_WRITE_URL)                                  \
  X(3506, DOWNLOAD_NOT_INITIALIZED)                                 \
  X(3507, DOWNLOAD_NOT_ENOUGHSPACE)                                 \
  X(3508, DOWNLOAD_END)                                             \
  X(3600, GRIDDOWNLOAD)                                             \
  X(3601, GRIDDOWNLOAD_INVALID)                                     \
  X(3602, GRIDDOWNLOAD_ALREADY_STARTED)                             \
  X(3603, GRIDDOWNLOAD_FAIL_SETCALLBACK)                            \
  X(3604, GRIDDOWNLOAD_FAIL_START)                                  \
  X(3605, GRIDDOWNLOAD_FAIL_WAIT)                                   \
  X(3606, GRIDDOWNLOAD_FAIL_RUN)                                    \
  X(3607, GRIDDOWNLOAD_FAIL_UPDATER)                                \
  X(3608, GRIDDOWNLOAD_FAIL_DOWNLOAD)                               \
  X(3609, GRIDDOWNLOAD_FAIL_ONERRORMSG)                             \
  X(3610, GRIDDOWNLOAD_FAIL_ADDFILE)                                \
  X(3611, GRIDDOWNLOAD_MISSING_SAVEFILENAME)                        \
  X(3612, GRIDDOWNLOAD_CHANGE_HTTPDOWNLOAD)                         \
  X(3613, GRIDDOWNLOAD_NOT_FOUND_SAVEFILE)                          \
  X(3614, GRIDDOWNLOAD_FAIL_CREATEJOB)                              \
  X(3615, GRIDDOWNLOAD_FAIL_STOP)                                   \
  X(3616, GRIDDOWNLOAD_ALREADY_INITIALIZED)                         \
  X(3617, GRIDDOWNLOAD_FAIL_INIT_USERDATACLASS)                     \
  X(3618, GRIDDOWNLOAD_GRIDJOB_ISNULL)                              \
  X(3619, GRIDDOWNLOAD_GRIDCLASS_ISNULL)                            \
  X(3620, GRIDDOWNLOAD_USERDATA_ALREADY_SET)                        \
  X(3621, GRIDDOWNLOAD_USERDATA_IS_NULL)                            \
  X(3700, GRIDDOWNLOAD_GRIDLOAD)                                    \
  X(3701, GRIDDOWNLOAD_GRIDLOAD_UNKNOWN_ERROR)                      \
  X(3702, GRIDDOWNLOAD_GRIDLOAD_FAIL_LOAD)                          \
  X(3703, GRIDDOWNLOAD_GRIDLOAD_FAIL_INIT)                          \
  X(3704, GRIDDOWNLOAD_GRIDLOAD_PATH_GET_FAIL)                      \
  X(3705, GRIDDOWNLOAD_GRIDLOAD_PATH_EMPTY)                         \
  X(3706, GRIDDOWNLOAD_END)                                         \
  X(5000, UPDATEWIZARD)                                             \
  X(5001, UPDATEWIZARD_CANT_AFXPARSEURL)                            \
  X(5002, UPDATEWIZARD_CANT_OPEN_URL)                               \
  X(5003, UPDATEWIZARD_CANT_OPEN_FILE)                              \
  X(5004, UPDATEWIZARD_CANT_READ_URL)                               \
  X(5005, UPDATEWIZARD_CANT_WRITE_FILE)                             \
  X(5006, UPDATEWIZARD_CANT_OPEN_ZIP)                               \
  X(5007, UPDATEWIZARD_CANT_FIND_ZIP_WIZARDFILE)                    \
  X(5008, UPDATEWIZARD_CANT_OPEN_WIZARDFILE)                        \
  X(5009, UPDATEWIZARD_CANT_WRITE_WIZARDFILE)                       \
  X(5010, UPDATEWIZARD_CANT_RENAME_WIZARDFILE)                      \
  X(5011, UPDATEWIZARD_WIZARD_FILEHASH_MISMATCH)                    \
  X(5012, UPDATEWIZARD_CANT_READ_SIGNATURE)                         \
  X(5013, UPDATEWIZARD_INVALID_SIGNATURE)                           \
  X(5014, UPDATEWIZARD_OLDER_RELEASE)                               \
  X(9000, UNKNOWNERROR)

// UR_SUCCESS, UR_NOT_ENOUGH_RUNPARAM, ...: the prefix keeps the bare names clear of the
// system headers' macros.
enum UpdateResultCode : UpdateResult {
#define ZV_UPDATE_RESULT_ENUM(code, name) UR_##name = code,
  ZV_UPDATE_RESULT_TABLE(ZV_UPDATE_RESULT_ENUM)
#undef ZV_UPDATE_RESULT_ENUM
};

// Fallback text of a code without a name, formatted with the code.
constexpr const char kUnknownErrorCodeFormat[] = "Unknown Error Code(%d)";

// The code's name ("NOT_ENOUGH_RUNPARAM" for 2402), or null for a value without one.
const char* GetErrorCodeName(UpdateResult code);

// The code's name, or "Unknown Error Code(<code>)" for a value without one. Never fails.
void FormatErrorCode(UpdateResult code, std::string* out);
std::string FormatErrorCode(UpdateResult code);

// A message box text with its code line: message, "\r\n\r\nCode: " and the code's text.
std::string AppendErrorCodeLine(const std::string& message, UpdateResult code);

// Runs job and gives its result. An exception it lets out becomes a code (1000 for memory,
// 9000 for anything else), so that a worker thread still reports how it ended instead of
// leaving the dialog waiting for the player to cancel.
UpdateResult RunReportingExceptions(const std::function<UpdateResult()>& job);
