// A browser's site as a control sees it, for the site lock's tests: a client site whose
// container is a document with an address, and a service provider that hands out a browser
// object with a location. Either may be left out, as hosts differ in what they offer.
#pragma once

#include <windows.h>
#include <oleidl.h>
#include <servprov.h>

#include <string>

// One read-only string property of an automation object, by name.
struct CStringProperty {
  const wchar_t* name;
  std::wstring value;
  HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, DISPID* ids) const;
  HRESULT Invoke(DISPID id, WORD flags, VARIANT* result) const;
};

// A document or browser object: counted, deleted with its last reference, answering
// IDispatch with its one property, and IOleContainer when it is a document.
class CFakePageObject : public IOleContainer, public IDispatch {
 public:
  CFakePageObject(const wchar_t* name, const std::wstring& value, bool container)
      : property_{name, value}, container_(container) {}
  virtual ~CFakePageObject() = default;

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
  STDMETHODIMP_(ULONG) Release() override;

  STDMETHODIMP ParseDisplayName(IBindCtx*, LPOLESTR, ULONG*, IMoniker**) override { return E_NOTIMPL; }
  STDMETHODIMP EnumObjects(DWORD, IEnumUnknown**) override { return E_NOTIMPL; }
  STDMETHODIMP LockContainer(BOOL) override { return S_OK; }

  STDMETHODIMP GetTypeInfoCount(UINT* count) override;
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    return property_.GetIDsOfNames(names, count, ids);
  }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                      UINT*) override {
    return property_.Invoke(id, flags, result);
  }

 private:
  CStringProperty property_;
  bool container_;
  ULONG references_ = 1;
};

// document_address / browser_location: null for a site that does not offer that path.
class CFakePageSite : public IOleClientSite, public IServiceProvider {
 public:
  CFakePageSite(const wchar_t* document_address, const wchar_t* browser_location)
      : document_address_(document_address), browser_location_(browser_location) {}
  virtual ~CFakePageSite() = default;

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
  STDMETHODIMP_(ULONG) Release() override { return --references_; }  // lives on the test's stack

  STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  STDMETHODIMP GetContainer(IOleContainer** container) override;
  STDMETHODIMP ShowObject() override { return S_OK; }
  STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
  STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

  STDMETHODIMP QueryService(REFGUID service, REFIID iid, void** object) override;

  ULONG references() const { return references_; }

 private:
  const wchar_t* document_address_;
  const wchar_t* browser_location_;
  ULONG references_ = 1;
};
