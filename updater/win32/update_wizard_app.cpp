#include "update_wizard_app.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "messages.h"
#include "parse_cmd_line.h"
#include "portal_config.h"
#include "portal_urls.h"
#include "scoped_handle.h"
#include "startup_environment.h"
#include "trace.h"
#include "update_values.h"
#include "update_wizard_dlg.h"
#include "updater_resources.h"

namespace {

const char kMutexName[] = "ZVUpdateMutex";
const char kWizardFileName[] = "ZVWizard24.exe";
// The library's launch result for a program that could not be started.
const RunParamResult kLaunchFailed = 5110;

// Brings the running copy's window (its update dialog, or a message box of it) forward.
void RaiseRunningCopy() {
  const std::string title = LoadResourceText(IDS_APP_TITLE);
  if (HWND window = FindWindowA("#32770", title.c_str())) SetForegroundWindow(window);
}

std::string ParamText(const CZVParseCmdLine& params, const char* name) {
  const char* value = params.GetParam(name);
  return value != nullptr ? value : "";
}

// Starts the run wizard with every parameter; reports a failed start.
void HandOver(CZVParseCmdLine* params) {
  const ZVUpdateValues& values = GetUpdateValues();
  params->SetParam("BrowserName", values.browser_name.c_str());
  const std::string program = "\"" + values.run_wizard_path + "\"";
  int launch_code = 0;
  const RunParamResult started = params->RunProgram(program.c_str(), &launch_code, nullptr);
  if (started == 0) return;
  if (started == kLaunchFailed) {
    // The next start then finds no run wizard and fetches it afresh.
    DeleteFileA(values.run_wizard_path.c_str());
    const std::string format = LoadResourceText(IDS_WIZARD_START_FAILED);
    char text[1024];
    std::snprintf(text, sizeof(text), format.c_str(), kWizardFileName, launch_code);
    MessageBoxA(nullptr, text, LoadResourceText(IDS_DIALOG_CAPTION).c_str(), MB_OK);
    return;
  }
  ShowCodeMessage(IDS_CANNOT_RUN_GAME, started);
}

// The message of a failed update: a release that did not prove itself says so.
UINT FailureMessageId(UpdateResult code) {
  switch (code) {
    case UR_UPDATEWIZARD_CANT_READ_SIGNATURE:
    case UR_UPDATEWIZARD_INVALID_SIGNATURE:
      return IDS_RELEASE_NOT_VERIFIED;
    case UR_UPDATEWIZARD_OLDER_RELEASE:
      return IDS_RELEASE_OLDER;
    default:
      return IDS_CANNOT_RUN_GAME;
  }
}

// Everything between the single-instance check and the end; the mutex is held meanwhile.
// *worker receives the update worker when it may still run.
void RunOnce(CScopedKernelHandle* worker) {
  CZVParseCmdLine params;
  const UpdateResult parsed = params.Parse(0);
  if (parsed != UR_SUCCESS) {
    ShowCodeMessage(IDS_BAD_PARAMETERS, parsed);
    return;
  }
  for (const char* required : {"RunMode", "ProgName", "AvatarURL"}) {
    if (!params.HasParam(required)) {
      ShowCodeMessage(IDS_BAD_PARAMETERS, UR_NOT_ENOUGH_RUNPARAM);
      return;
    }
  }
  SetPortalCookies(params.GetParam("AuthCookie"), params.GetParam("DataCookie"), params.GetParam("CpCookie"));

  ZVUpdateValues& values = GetUpdateValues();
  values.run_mode = ParamText(params, "RunMode");
  values.script_url = ParamText(params, "AvatarURL");
  values.program_name = ParamText(params, "ProgName");
  values.statistics_url = ParamText(params, "StatisticsURL");
  values.update_url = ParamText(params, "UpdateURL");
  values.browser_name = DetectBrowserName();
  ZVTrace("browser name: %s", values.browser_name.c_str());

  UpdateResult checked = CheckScriptUrl(values.script_url);
  if (checked == UR_SUCCESS) checked = CheckUpdateUrl(values.update_url);
  if (checked != UR_SUCCESS) {
    ShowCodeMessage(IDS_BAD_URL, checked);
    return;
  }
  values.alternative_patch_servers = kPortalAlternativePatchServers;

  UpdateResult result;
  {
    CZVUpdateWizardDlg dialog;
    result = dialog.DoModal();
    *worker = dialog.TakeWorker();
  }
  DrainQuitMessages();
  if (result == UR_WIZARDTHREAD_USER_STOP) return;
  if (result != UR_SUCCESS) {
    ShowCodeMessage(FailureMessageId(result), result);
    return;
  }
  HandOver(&params);
}

}  // namespace

bool CZVUpdateWizardApp::InitInstance() {
  CScopedKernelHandle mutex(CreateMutexA(nullptr, TRUE, kMutexName));
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    RaiseRunningCopy();
    return false;
  }
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  std::srand(static_cast<unsigned>(std::time(nullptr)));

  CScopedKernelHandle worker;
  RunOnce(&worker);
  mutex.Close();
  if (worker.IsValid() && WaitForSingleObject(worker.Get(), 0) == WAIT_TIMEOUT) {
    // The player cancelled while the worker was still fetching. It holds nothing that must
    // be finished (the files it writes are removed by the next start), so end at once rather
    // than run the process's clean-up beside a thread that is still using the network.
    TerminateProcess(GetCurrentProcess(), 0);
  }
  return false;
}
