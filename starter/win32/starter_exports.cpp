// The four exports of ZVStarter26.dll and its entry point. Nothing thrown inside gets out:
// each export returns an HRESULT.
#include <windows.h>
#include <olectl.h>

#include "class_factory.h"
#include "registration.h"
#include "starter_module.h"
#include "zv_starter_h.h"

namespace {

// Turns any exception from the body into E_UNEXPECTED, so registration never throws across an
// export.
template <typename Body>
HRESULT Guarded(Body&& body) {
  try {
    return body();
  } catch (...) {
    return E_UNEXPECTED;
  }
}

}  // namespace

// Only process attach is handled: it records the module's instance and turns off the thread attach
// and detach notices.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    starter_module::Initialize(instance);
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

// The system may unload the DLL only while the lock count is zero.
STDAPI DllCanUnloadNow() { return starter_module::LockCount() == 0 ? S_OK : S_FALSE; }

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // Only the starter's class is served, and the single factory object answers the requested
  // interface.
  if (!IsEqualCLSID(clsid, CLSID_ZarvoStarter)) return CLASS_E_CLASSNOTAVAILABLE;
  return CZarvoStarterFactory::Instance().QueryInterface(iid, object);
}

STDAPI DllRegisterServer() {
  return Guarded([] { return RegisterStarter(); });
}

STDAPI DllUnregisterServer() {
  return Guarded([] { return UnregisterStarter(); });
}
