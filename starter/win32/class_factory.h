// The class factory of ZarvoStarter: one per process, never destroyed, so it holds no module
// lock of its own; LockServer holds one for its client.
#pragma once

#include <windows.h>
#include <unknwn.h>

class CZarvoStarterFactory : public IClassFactory {
 public:
  // The process's factory.
  static CZarvoStarterFactory& Instance();

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
  STDMETHODIMP LockServer(BOOL lock) override;
};
