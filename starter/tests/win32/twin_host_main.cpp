// A stand-in for the system's surrogate process in tests: it loads ZVStarter26.dll (the path
// is its only argument), offers the control's class to other processes (the local-server
// context) and serves calls until it is ended or two minutes pass. Wine's own surrogate
// cannot hand out an in-process class. Prints "ready" once the class is offered.
#include <windows.h>
#include <objbase.h>

#include <cstdio>

#include "zv_starter_h.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zv_twin_host <ZVStarter26.dll>\n");
    return 1;
  }
  if (FAILED(CoInitialize(nullptr))) return 2;
  HMODULE module = LoadLibraryW(argv[1]);
  typedef HRESULT(STDAPICALLTYPE * GetClassFn)(REFCLSID, REFIID, void**);
  const auto get_class =
      module != nullptr
          ? reinterpret_cast<GetClassFn>(reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")))
          : nullptr;
  IUnknown* factory = nullptr;
  DWORD cookie = 0;
  if (get_class == nullptr || FAILED(get_class(CLSID_ZarvoStarter, IID_IUnknown, reinterpret_cast<void**>(&factory))) ||
      FAILED(CoRegisterClassObject(CLSID_ZarvoStarter, factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie))) {
    std::fprintf(stderr, "cannot offer the class\n");
    return 3;
  }
  std::printf("ready\n");
  std::fflush(stdout);

  const DWORD deadline = GetTickCount() + 120000;
  for (;;) {
    const DWORD now = GetTickCount();
    if (static_cast<LONG>(deadline - now) <= 0) break;
    if (MsgWaitForMultipleObjects(0, nullptr, FALSE, deadline - now, QS_ALLINPUT) != WAIT_OBJECT_0) break;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  CoRevokeClassObject(cookie);
  factory->Release();
  CoUninitialize();
  return 0;
}
