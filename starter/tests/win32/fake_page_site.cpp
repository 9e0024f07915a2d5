/*
 * Implements the fake site's COM objects. The site always answers IOleClientSite, and answers
 * IServiceProvider only when it has a browser location. GetContainer builds a document object with
 * the property "URL", and QueryService builds a browser object with "LocationURL". Each page
 * object's IDispatch resolves only its one name, to DISPID 1, and returns a new BSTR copy on a
 * property get. Page objects start with one reference and delete themselves on their last Release,
 * while the site's count only goes down.
 */
#include "fake_page_site.h"

#include <shlguid.h>

HRESULT CStringProperty::GetIDsOfNames(LPOLESTR* names, UINT count, DISPID* ids) const {
  // Names are matched case-insensitively. A request for more than one name at once fails, and
  // every id is set to DISPID_UNKNOWN.
  if (count != 1 || lstrcmpiW(names[0], name) != 0) {
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }
  ids[0] = 1;
  return S_OK;
}

HRESULT CStringProperty::Invoke(DISPID id, WORD flags, VARIANT* result) const {
  // Only a property get of DISPID 1 succeeds, so a method call or a put returns
  // DISP_E_MEMBERNOTFOUND.
  if (id != 1 || (flags & DISPATCH_PROPERTYGET) == 0 || result == nullptr) return DISP_E_MEMBERNOTFOUND;
  VariantInit(result);
  result->vt = VT_BSTR;
  result->bstrVal = SysAllocStringLen(value.data(), static_cast<UINT>(value.size()));
  return S_OK;
}

STDMETHODIMP CFakePageObject::QueryInterface(REFIID iid, void** object) {
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)) {
    *object = static_cast<IDispatch*>(this);
  } else if (container_ && (IsEqualIID(iid, IID_IOleContainer) || IsEqualIID(iid, IID_IParseDisplayName))) {
    *object = static_cast<IOleContainer*>(this);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) CFakePageObject::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

STDMETHODIMP CFakePageObject::GetTypeInfoCount(UINT* count) {
  *count = 0;
  return S_OK;
}

STDMETHODIMP CFakePageObject::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  *info = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP CFakePageSite::QueryInterface(REFIID iid, void** object) {
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleClientSite)) {
    *object = static_cast<IOleClientSite*>(this);
  } else if (IsEqualIID(iid, IID_IServiceProvider) && browser_location_ != nullptr) {
    *object = static_cast<IServiceProvider*>(this);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

STDMETHODIMP CFakePageSite::GetContainer(IOleContainer** container) {
  *container = nullptr;
  if (document_address_ == nullptr) return E_NOINTERFACE;
  *container = new CFakePageObject(L"URL", document_address_, true);
  return S_OK;
}

STDMETHODIMP CFakePageSite::QueryService(REFGUID service, REFIID iid, void** object) {
  *object = nullptr;
  if (!IsEqualGUID(service, SID_SWebBrowserApp) || browser_location_ == nullptr) return E_NOINTERFACE;
  CFakePageObject* browser = new CFakePageObject(L"LocationURL", browser_location_, false);
  // QueryInterface adds the caller's reference and Release drops the constructor's. On failure the
  // object is deleted; on success the caller holds the only reference.
  const HRESULT hr = browser->QueryInterface(iid, object);
  browser->Release();
  return hr;
}
