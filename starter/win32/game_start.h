// The game start: RunGame's procedure (check, then start the update wizard directly or
// through an elevated twin of the control), the twin's side of it, and the start itself.
//
// The twin is the same class in another process. It gets every parameter of the set with
// AddParam, in creation order and without sections, already unsealed, and then starts the
// update wizard itself (RunGameByAdmin). Problems are shown to the player, never returned
// to the page. The page's thread is blocked for the whole procedure.
#pragma once

#include <windows.h>

#include <string>

#include "com_owner.h"
#include "param_data.h"
#include "zv_starter_h.h"

// Where the procedure's messages go: a message box without owner, captioned "Error", with
// the error icon (CMessageBoxNotice), or a test's record.
class IStarterNotice {
 public:
  virtual ~IStarterNotice() = default;
  virtual void Show(const std::string& ansi_text) = 0;
};

class CMessageBoxNotice : public IStarterNotice {
 public:
  void Show(const std::string& ansi_text) override;
};

// Where the twin comes from: the elevation moniker (CElevatedTwinSource), or in tests any
// out-of-process instance of the class.
class IStarterTwinSource {
 public:
  virtual ~IStarterTwinSource() = default;
  virtual HRESULT CreateTwin(TComPtr<IZarvoStarter>* twin) = 0;
};

class CElevatedTwinSource : public IStarterTwinSource {
 public:
  HRESULT CreateTwin(TComPtr<IZarvoStarter>* twin) override;
};

// True when the system is Windows NT 6.0 or later (elevation exists there).
bool IsNt6OrLater();

// Binds "Elevation:Administrator!new:{clsid}" for the local-server context, with owner as
// the window of the system's prompt; the binding's result.
HRESULT CreateElevatedStarter(HWND owner, REFCLSID clsid, REFIID iid, void** object);

// RunGame: on a missing parameter shows the missing-parameters message; before NT 6.0
// starts the update wizard directly; otherwise creates a twin, copies and runs it there,
// and shows why that failed, if it did.
void RunGameProcedure(CParamData& params, IStarterTwinSource& twins, IStarterNotice& notice);

// Copies every parameter into twin and asks it to start the update wizard: E_FAIL when the
// twin refused a pair, else the first failed call's result or RunGameByAdmin's.
HRESULT CopyToTwinAndRun(const CParamData& params, IZarvoStarter* twin);

// Starts the update wizard with the set and shows why it could not, if it could not; true
// when it started.
bool LaunchUpdater(CParamData& params, IStarterNotice& notice);
