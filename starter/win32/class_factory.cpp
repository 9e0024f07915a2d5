/*
 * Gives the process one factory object, whose instances come from CZarvoStarter::Create.
 * LockServer forwards to the module's lock count, so the DLL stays counted as in use while a
 * client holds a lock.
 */
#include "class_factory.h"

#include "starter_module.h"
#include "zarvo_starter.h"

CZarvoStarterFactory& CZarvoStarterFactory::Instance() {
  // A function-local static, built on first use and kept until the process ends, which is why
  // AddRef and Release return fixed numbers.
  static CZarvoStarterFactory factory;
  return factory;
}

STDMETHODIMP CZarvoStarterFactory::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
    *object = static_cast<IClassFactory*>(this);
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP CZarvoStarterFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object) {
  return CZarvoStarter::Create(outer, iid, object);
}

STDMETHODIMP CZarvoStarterFactory::LockServer(BOOL lock) {
  if (lock) {
    starter_module::Lock();
  } else {
    starter_module::Unlock();
  }
  return S_OK;
}
