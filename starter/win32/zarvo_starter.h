// CZarvoStarter: the starter control, the one creatable class of ZVStarter26.dll. A page
// writes a game's run parameters into it (properties and AddParam) and calls RunGame.
//
// The class is thin: it converts script's strings and hands them to its CParamData, and
// RunGame to game_start.h. It answers IZarvoStarter and IDispatch (from the type library)
// IObjectSafety and IObjectWithSite, may be aggregated, and holds a module lock while it lives.
// Apartment model: one thread uses an object, so its counts need no lock. No exception leaves a
// member; every one returns an HRESULT whatever script passes.
//
// Security: hosted by a browser on a page outside the portal's list (page_site_lock.h), the
// control declares itself unsafe for scripting and every member refuses with E_ACCESSDENIED,
// storing nothing, returning nothing and starting nothing.
#pragma once

#include <windows.h>
#include <objsafe.h>
#include <ocidl.h>

#include "com_owner.h"
#include "game_start.h"
#include "page_site_lock.h"
#include "param_data.h"
#include "zv_starter_h.h"

class CZarvoStarter : public IZarvoStarter, public IObjectSafety, public IObjectWithSite {
 public:
  // Creates a control, aggregated when outer is given (then iid must be IID_IUnknown).
  static HRESULT Create(IUnknown* outer, REFIID iid, void** object);

  // IUnknown, delegating to the outer object when aggregated.
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override { return outer_->QueryInterface(iid, object); }
  STDMETHODIMP_(ULONG) AddRef() override { return outer_->AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return outer_->Release(); }

  // IDispatch
  STDMETHODIMP GetTypeInfoCount(UINT* count) override;
  STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
  STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO* exception, UINT* bad_argument) override;

  // IZarvoStarter
  STDMETHODIMP RunGame() override;
  STDMETHODIMP AddParam(BSTR name, BSTR value, short* stored) override;
  STDMETHODIMP NewAddParam(BSTR group, BSTR name, BSTR value, short* stored) override;
  STDMETHODIMP GetParam(BSTR name, BSTR* value) override;
  STDMETHODIMP NewGetParam(BSTR group, BSTR name, BSTR* value) override;
#define ZV_DECLARE_PROPERTY(Name)                \
  STDMETHODIMP get_##Name(BSTR* value) override; \
  STDMETHODIMP put_##Name(BSTR value) override;
  ZV_DECLARE_PROPERTY(ProgName)
  ZV_DECLARE_PROPERTY(AuthCookie)
  ZV_DECLARE_PROPERTY(DataCookie)
  ZV_DECLARE_PROPERTY(CpCookie)
  ZV_DECLARE_PROPERTY(ServIP)
  ZV_DECLARE_PROPERTY(ServPort)
  ZV_DECLARE_PROPERTY(SpareParam)
  ZV_DECLARE_PROPERTY(UrlHost)
  ZV_DECLARE_PROPERTY(AvatarURL)
  ZV_DECLARE_PROPERTY(DownURL)
  ZV_DECLARE_PROPERTY(RunMode)
  ZV_DECLARE_PROPERTY(UpdateURL)
  ZV_DECLARE_PROPERTY(UserID)
  ZV_DECLARE_PROPERTY(UserPWD)
  ZV_DECLARE_PROPERTY(Version)
  ZV_DECLARE_PROPERTY(InstallParam)
#undef ZV_DECLARE_PROPERTY
  STDMETHODIMP RunGameByAdmin() override;

  // IObjectSafety: options 3 are supported for an allowed page (or without a site); they are
  // recorded, and nothing consults them. For a page outside the list both calls fail.
  STDMETHODIMP GetInterfaceSafetyOptions(REFIID iid, DWORD* supported, DWORD* enabled) override;
  STDMETHODIMP SetInterfaceSafetyOptions(REFIID iid, DWORD mask, DWORD enabled) override;

  // IObjectWithSite: the browser's site, from which the page's address is read.
  STDMETHODIMP SetSite(IUnknown* site) override;
  STDMETHODIMP GetSite(REFIID iid, void** site) override;

  // RunGame with the given twin source and message sink.
  void RunGameWith(IStarterTwinSource& twins, IStarterNotice& notice);
  const CParamData& ParamsForTesting() const { return params_; }

 private:
  // The object's own IUnknown, which counts its references; the outer object holds it
  // when the control is aggregated.
  class CInnerUnknown : public IUnknown {
   public:
    explicit CInnerUnknown(CZarvoStarter* owner) : owner_(owner) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

   private:
    CZarvoStarter* owner_;
  };

  explicit CZarvoStarter(IUnknown* outer);
  virtual ~CZarvoStarter();

  HRESULT LoadTypeInfo();
  HRESULT ReadParam(const char* section, bool by_section, BSTR name, BSTR* value);
  HRESULT StoreParam(BSTR group, bool by_section, BSTR name, BSTR value, short* stored);
  HRESULT GetProperty(const char* name, BSTR* value);
  HRESULT PutProperty(const char* name, BSTR value, bool sealed);
  // Whether the hosting page may drive the control now (false when that cannot be told).
  bool Serves() noexcept;

  CInnerUnknown inner_;
  IUnknown* outer_;
  ULONG references_ = 1;
  DWORD safety_options_ = 0;
  CParamData params_;
  CPageSiteLock site_lock_;
  TComPtr<ITypeInfo> type_info_;
};
