/*
 * Runs the game start. RunGameProcedure checks the parameters, then either launches the updater
 * directly before NT 6.0 or gets a twin from an IStarterTwinSource. CopyToTwinAndRun copies each
 * parameter into the twin and calls RunGameByAdmin. Every failure goes to an IStarterNotice, not
 * back to the caller. The COM apartment opened for the twin outlives it, because the twin is
 * released first.
 */
#include "game_start.h"

#include <cstdio>
#include <cwchar>

#include "start_rules.h"
#include "starter_module.h"
#include "starter_resources.h"
#include "text_conversion.h"

namespace {

// The extended bind options the elevation moniker reads, laid out as the system has them.
struct ElevationBindOptions {
  DWORD cbStruct;
  DWORD grfFlags;
  DWORD grfMode;
  DWORD dwTickCountDeadline;
  DWORD dwTrackFlags;
  DWORD dwClassContext;
  LCID locale;
  COSERVERINFO* pServerInfo;
  HWND hwnd;
};
// The size check holds only for a 32-bit build, where the pointer and HWND fields are 4 bytes
// each.
static_assert(sizeof(ElevationBindOptions) == 36, "the system reads 36 bytes on 32-bit Windows");

// COM for the calling thread for as long as it lives, balanced when this call started it.
class CComApartment {
 public:
  // S_FALSE (already initialized) also counts as success and is balanced; a failure such as a
  // different apartment mode is never uninitialized.
  CComApartment() : result_(CoInitialize(nullptr)) {}
  ~CComApartment() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  CComApartment(const CComApartment&) = delete;
  CComApartment& operator=(const CComApartment&) = delete;

 private:
  HRESULT result_;
};

std::string HresultText(const char* format, HRESULT hr) {
  char text[128];
  std::snprintf(text, sizeof(text), format, static_cast<unsigned long>(hr));
  return text;
}

}  // namespace

void CMessageBoxNotice::Show(const std::string& ansi_text) {
  MessageBoxA(nullptr, ansi_text.c_str(), "Error", MB_OK | MB_ICONERROR);
}

HRESULT CElevatedTwinSource::CreateTwin(TComPtr<IZarvoStarter>* twin) {
  return CreateElevatedStarter(nullptr, CLSID_ZarvoStarter, IID_IZarvoStarter, twin->ReceiveVoid());
}

bool IsNt6OrLater() {
  OSVERSIONINFOA info = {};
  info.dwOSVersionInfoSize = sizeof(info);
  if (!GetVersionExA(&info)) return false;
  return info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion >= 6;
}

HRESULT CreateElevatedStarter(HWND owner, REFCLSID clsid, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  wchar_t clsid_text[50];
  // StringFromGUID2 returns 0 when the buffer cannot hold the 39 characters of a braced GUID.
  if (StringFromGUID2(clsid, clsid_text, 50) == 0) return E_INVALIDARG;
  wchar_t moniker[100];
  // The prefix plus a 38-character GUID is 66 characters, well within 100.
  const int length =
      std::swprintf(moniker, sizeof(moniker) / sizeof(moniker[0]), L"Elevation:Administrator!new:%ls", clsid_text);
  if (length <= 0) return E_UNEXPECTED;

  // All other fields stay zero; the class context and owner window are what the moniker needs
  // here.
  ElevationBindOptions options = {};
  options.cbStruct = sizeof(options);
  options.dwClassContext = CLSCTX_LOCAL_SERVER;
  options.hwnd = owner;
  return CoGetObject(moniker, reinterpret_cast<BIND_OPTS*>(&options), iid, object);
}

bool LaunchUpdater(CParamData& params, IStarterNotice& notice) {
  int launch_code = 0;
  const RunParamResult result = params.RunProgram(kUpdaterProgram, &launch_code, nullptr);
  if (result == RPR_SUCCESS) return true;
  const LaunchFailureDetail detail = DescribeLaunchFailure(result, launch_code);
  notice.Show(ComposeLaunchFailureMessage(starter_module::LoadText(IDS_UPDATER_START_FAILED),
                                          starter_module::LoadText(detail.message_id), detail));
  return false;
}

// Names that are null or empty are skipped, and the loop ends as soon as the twin answers stored
// == 0. With no parameters, stored stays 1 and RunGameByAdmin is still called. Values come from
// CZVRunParam::GetParam, bypassing any CParamData override.
HRESULT CopyToTwinAndRun(const CParamData& params, IZarvoStarter* twin) {
  const uint32_t count = params.GetParamCount();
  short stored = 1;
  HRESULT hr = S_OK;
  for (uint32_t i = 0; stored != 0 && i < count; ++i) {
    const char* name = params.GetParamName(i);
    if (name == nullptr || *name == '\0') continue;
    CScopedBstr wide_name;
    CScopedBstr wide_value;
    if (FAILED(hr = ToBstr(name, wide_name.Receive())) ||
        FAILED(hr = ToBstr(params.CZVRunParam::GetParam(name), wide_value.Receive()))) {
      break;
    }
    hr = twin->AddParam(wide_name.Get(), wide_value.Get(), &stored);
    if (FAILED(hr)) break;
  }
  if (FAILED(hr)) return hr;
  return stored == 0 ? E_FAIL : twin->RunGameByAdmin();
}

void RunGameProcedure(CParamData& params, IStarterTwinSource& twins, IStarterNotice& notice) {
  if (!HasRequiredParams(params)) {
    notice.Show(starter_module::LoadText(IDS_MISSING_PARAMS));
    return;
  }
  if (!IsNt6OrLater()) {
    LaunchUpdater(params, notice);
    return;
  }
  // Declared before twin so that the twin is destroyed first and the apartment is uninitialized
  // last.
  CComApartment apartment;
  TComPtr<IZarvoStarter> twin;
  HRESULT hr = twins.CreateTwin(&twin);
  // A success that hands back no object is still a failure.
  if (SUCCEEDED(hr) && !twin) hr = E_POINTER;
  if (FAILED(hr)) {
    notice.Show(HresultText("Failed to elevate IL(0x%0lx)", hr));
    return;
  }
  hr = CopyToTwinAndRun(params, twin.Get());
  // Releases the out-of-process twin before any message box can block the thread.
  twin.Reset();
  if (FAILED(hr)) notice.Show(HresultText("Failed to run elevated object (0x%0lx)", hr));
}
