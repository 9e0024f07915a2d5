/*
 * Implements the starter control. It covers COM identity and aggregation through an inner
 * IUnknown, IDispatch from a type library loaded on first use, and parameter and property members
 * that convert script strings into params_. It also provides the two game-start members and the
 * safety and site interfaces. Every scriptable member asks Serves() first, and refuses before
 * touching any data when the site lock does not allow the page. Bodies that can throw run inside
 * Guarded, so bad_alloc becomes E_OUTOFMEMORY and anything else becomes E_UNEXPECTED.
 */
#include "zarvo_starter.h"

#include <new>

#include "start_rules.h"
#include "starter_module.h"
#include "text_conversion.h"

namespace {

// These are the only two options reported for any interface the object answers;
// SetInterfaceSafetyOptions rejects every other bit.
constexpr DWORD kSupportedSafety = INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA;
// Asked for in US English; the locale-neutral library answers.
constexpr LCID kTypeLibraryLocale = 0x0409;

// Runs a member's body so that nothing it throws crosses the COM boundary.
template <typename Body>
HRESULT Guarded(Body&& body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

}  // namespace

HRESULT CZarvoStarter::Create(IUnknown* outer, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // An aggregated object must be asked for its inner IUnknown, because any other interface would
  // delegate back to the outer object.
  if (outer != nullptr && !IsEqualIID(iid, IID_IUnknown)) return CLASS_E_NOAGGREGATION;
  return Guarded([&]() -> HRESULT {
    CZarvoStarter* starter = new (std::nothrow) CZarvoStarter(outer);
    if (starter == nullptr) return E_OUTOFMEMORY;
    // references_ starts at 1 for the creation. The query adds the caller's reference and the
    // Release drops the creation's: 1 becomes 2 and then 1 on success, while a failed query goes
    // from 1 to 0 and deletes the new object.
    const HRESULT hr = starter->inner_.QueryInterface(iid, object);
    starter->inner_.Release();  // the creation's own reference
    return hr;
  });
}

// outer_ is the outer object when aggregated and otherwise this object's own inner IUnknown, so
// the public IUnknown calls always reach the right counter. The module lock holds DllCanUnloadNow
// at S_FALSE while the object lives.
CZarvoStarter::CZarvoStarter(IUnknown* outer) : inner_(this), outer_(outer != nullptr ? outer : &inner_) {
  starter_module::Lock();
}

CZarvoStarter::~CZarvoStarter() { starter_module::Unlock(); }

// IUnknown answers with the inner object itself, giving an aggregating object the counting
// identity. The other interfaces are the control's own, and their AddRef at the end goes through
// outer_.
STDMETHODIMP CZarvoStarter::CInnerUnknown::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown)) {
    *object = static_cast<IUnknown*>(this);
  } else if (IsEqualIID(iid, IID_IZarvoStarter) || IsEqualIID(iid, IID_IDispatch)) {
    *object = static_cast<IZarvoStarter*>(owner_);
  } else if (IsEqualIID(iid, IID_IObjectSafety)) {
    *object = static_cast<IObjectSafety*>(owner_);
  } else if (IsEqualIID(iid, IID_IObjectWithSite)) {
    *object = static_cast<IObjectWithSite*>(owner_);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  static_cast<IUnknown*>(*object)->AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) CZarvoStarter::CInnerUnknown::AddRef() { return ++owner_->references_; }

// Deleting at zero runs the destructor, which releases the module lock.
STDMETHODIMP_(ULONG) CZarvoStarter::CInnerUnknown::Release() {
  const ULONG left = --owner_->references_;
  if (left == 0) delete owner_;
  return left;
}

// ---- IDispatch, from the type library.

HRESULT CZarvoStarter::LoadTypeInfo() {
  // The type info is loaded once per object. A failed load leaves type_info_ empty, so the next
  // call tries again.
  if (type_info_) return S_OK;
  TComPtr<ITypeLib> library;
  // The registered library, version 1.0, is tried first.
  HRESULT hr = LoadRegTypeLib(LIBID_ZVSTARTERLib, 1, 0, kTypeLibraryLocale, library.Receive());
  if (FAILED(hr)) {
    // Not registered (yet): the library is resource 1 of this module.
    const std::wstring path = starter_module::Path();
    if (path.empty()) return hr;
    hr = LoadTypeLibEx(path.c_str(), REGKIND_NONE, library.Receive());
    if (FAILED(hr)) return hr;
  }
  // Only IZarvoStarter's type info is kept; it serves all three dispatch calls.
  return library->GetTypeInfoOfGuid(IID_IZarvoStarter, type_info_.Receive());
}

STDMETHODIMP CZarvoStarter::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 1;
  return S_OK;
}

STDMETHODIMP CZarvoStarter::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
  if (info == nullptr) return E_POINTER;
  *info = nullptr;
  if (index != 0) return DISP_E_BADINDEX;
  const HRESULT hr = LoadTypeInfo();
  if (FAILED(hr)) return hr;
  *info = TComPtr<ITypeInfo>::Share(type_info_.Get()).Detach();
  return S_OK;
}

STDMETHODIMP CZarvoStarter::GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  // Only IID_NULL is accepted, as IDispatch requires.
  if (!IsEqualIID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  const HRESULT hr = LoadTypeInfo();
  if (FAILED(hr)) return hr;
  return DispGetIDsOfNames(type_info_.Get(), names, count, ids);
}

STDMETHODIMP CZarvoStarter::Invoke(DISPID id, REFIID iid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* exception, UINT* bad_argument) {
  if (!IsEqualIID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  const HRESULT hr = LoadTypeInfo();
  if (FAILED(hr)) return hr;
  // DispInvoke calls the IZarvoStarter member named by id and converts the arguments using the
  // type info. Each member's own page check still runs.
  return DispInvoke(static_cast<IZarvoStarter*>(this), type_info_.Get(), id, flags, params, result, exception,
                    bad_argument);
}

// ---- Parameters.

HRESULT CZarvoStarter::StoreParam(BSTR group, bool by_section, BSTR name, BSTR value, short* stored) {
  if (stored == nullptr) return E_POINTER;
  *stored = 0;
  // The refusal comes before any conversion, so a refused page stores nothing.
  if (!Serves()) return E_ACCESSDENIED;
  return Guarded([&]() -> HRESULT {
    AnsiArgument ansi_group, ansi_name, ansi_value;
    HRESULT hr = S_OK;
    // The chain stops at the first failed conversion, and hr holds that result. A null BSTR
    // becomes a null char pointer.
    if (FAILED(hr = ToAnsi(group, &ansi_group)) || FAILED(hr = ToAnsi(name, &ansi_name)) ||
        FAILED(hr = ToAnsi(value, &ansi_value))) {
      return hr;
    }
    // A store that params_ refuses still returns S_OK, with stored set to 0 instead of 1.
    const bool ok = by_section ? params_.NewAddParam(ansi_group.Get(), ansi_name.Get(), ansi_value.Get(), false)
                               : params_.AddParam(ansi_name.Get(), ansi_value.Get(), false);
    *stored = ok ? 1 : 0;
    return S_OK;
  });
}

HRESULT CZarvoStarter::ReadParam(const char* section, bool by_section, BSTR name, BSTR* value) {
  if (value == nullptr) return E_POINTER;
  *value = nullptr;
  if (!Serves()) return E_ACCESSDENIED;
  return Guarded([&]() -> HRESULT {
    AnsiArgument ansi_name;
    const HRESULT hr = ToAnsi(name, &ansi_name);
    if (FAILED(hr)) return hr;
    const char* text = nullptr;
    const bool found =
        by_section ? params_.NewGetParam(section, ansi_name.Get(), &text) : params_.GetParam(ansi_name.Get(), &text);
    // A missing parameter gives S_OK with a null string. A found one is copied into a new BSTR
    // that the caller frees.
    return found ? ToBstr(text, value) : S_OK;
  });
}

STDMETHODIMP CZarvoStarter::AddParam(BSTR name, BSTR value, short* stored) {
  OutputDebugStringA("==== Old AddParam Activated!!!! ====");
  return StoreParam(nullptr, false, name, value, stored);
}

STDMETHODIMP CZarvoStarter::NewAddParam(BSTR group, BSTR name, BSTR value, short* stored) {
  OutputDebugStringA("**** New AddParam Activated!!!! ****");
  return StoreParam(group, true, name, value, stored);
}

STDMETHODIMP CZarvoStarter::GetParam(BSTR name, BSTR* value) { return ReadParam(nullptr, false, name, value); }

STDMETHODIMP CZarvoStarter::NewGetParam(BSTR group, BSTR name, BSTR* value) {
  if (value == nullptr) return E_POINTER;
  *value = nullptr;
  if (!Serves()) return E_ACCESSDENIED;
  return Guarded([&]() -> HRESULT {
    AnsiArgument ansi_group;
    const HRESULT hr = ToAnsi(group, &ansi_group);
    if (FAILED(hr)) return hr;
    // The converted group is passed as the section, and ReadParam repeats the page check and the
    // output reset.
    return ReadParam(ansi_group.Get(), true, name, value);
  });
}

HRESULT CZarvoStarter::GetProperty(const char* name, BSTR* value) {
  if (value == nullptr) return E_POINTER;
  *value = nullptr;
  if (!Serves()) return E_ACCESSDENIED;
  return Guarded([&]() -> HRESULT {
    const char* text = nullptr;
    return params_.GetParam(name, &text) ? ToBstr(text, value) : S_OK;
  });
}

// The sealed flag comes from the property table below and is passed on to AddParam.
HRESULT CZarvoStarter::PutProperty(const char* name, BSTR value, bool sealed) {
  if (!Serves()) return E_ACCESSDENIED;
  return Guarded([&]() -> HRESULT {
    AnsiArgument ansi_value;
    const HRESULT hr = ToAnsi(value, &ansi_value);
    if (FAILED(hr)) return hr;
    params_.AddParam(name, ansi_value.Get(), sealed);  // a refused value is not the page's concern
    return S_OK;
  });
}

// Each line defines the get and put pair of one property, stored in params_ under the property's
// own name. The second argument is the sealed flag.
#define ZV_STORED_PROPERTY(Name, sealed)                                                    \
  STDMETHODIMP CZarvoStarter::get_##Name(BSTR* value) { return GetProperty(#Name, value); } \
  STDMETHODIMP CZarvoStarter::put_##Name(BSTR value) { return PutProperty(#Name, value, sealed); }
ZV_STORED_PROPERTY(ProgName, true)
ZV_STORED_PROPERTY(AuthCookie, false)
ZV_STORED_PROPERTY(DataCookie, false)
ZV_STORED_PROPERTY(CpCookie, false)
ZV_STORED_PROPERTY(ServIP, false)
ZV_STORED_PROPERTY(ServPort, false)
ZV_STORED_PROPERTY(SpareParam, false)
ZV_STORED_PROPERTY(UrlHost, false)
ZV_STORED_PROPERTY(AvatarURL, true)
ZV_STORED_PROPERTY(DownURL, true)
ZV_STORED_PROPERTY(RunMode, true)
ZV_STORED_PROPERTY(UpdateURL, true)
ZV_STORED_PROPERTY(InstallParam, false)
#undef ZV_STORED_PROPERTY

// Accepted and forgotten: the control never keeps a player's name or password. A read
// gives null, which the caller may free as any string it is handed.
#define ZV_INERT_PROPERTY(Name)                                 \
  STDMETHODIMP CZarvoStarter::get_##Name(BSTR* value) {         \
    if (value == nullptr) return E_POINTER;                     \
    *value = nullptr;                                           \
    return Serves() ? S_OK : E_ACCESSDENIED;                    \
  }                                                             \
  STDMETHODIMP CZarvoStarter::put_##Name(BSTR) { return Serves() ? S_OK : E_ACCESSDENIED; }
ZV_INERT_PROPERTY(UserID)
ZV_INERT_PROPERTY(UserPWD)
ZV_INERT_PROPERTY(Version)
#undef ZV_INERT_PROPERTY

// ---- The game start.

void CZarvoStarter::RunGameWith(IStarterTwinSource& twins, IStarterNotice& notice) {
  if (!Serves()) return;  // a page outside the list starts nothing and is told nothing
  RunGameProcedure(params_, twins, notice);
}

STDMETHODIMP CZarvoStarter::RunGame() {
  // Once the page is allowed, RunGame returns S_OK whatever the start does, because the guarded
  // body's result is not passed on.
  if (!Serves()) return E_ACCESSDENIED;
  Guarded([&]() -> HRESULT {
    // RunGameWith takes the twin source and the notice as parameters; this member supplies the
    // elevated twin source and message boxes.
    CElevatedTwinSource twins;
    CMessageBoxNotice notice;
    RunGameWith(twins, notice);
    return S_OK;
  });
  return S_OK;
}

STDMETHODIMP CZarvoStarter::RunGameByAdmin() {
  if (!Serves()) return E_ACCESSDENIED;
  return Guarded([&]() -> HRESULT {
    // Without the required parameters, the updater is not launched and E_HANDLE is returned.
    if (!HasRequiredParams(params_)) return E_HANDLE;
    CMessageBoxNotice notice;
    LaunchUpdater(params_, notice);
    return S_OK;
  });
}

// ---- IObjectSafety.

STDMETHODIMP CZarvoStarter::GetInterfaceSafetyOptions(REFIID iid, DWORD* supported, DWORD* enabled) {
  if (supported == nullptr || enabled == nullptr) return E_POINTER;
  // For a refused page, both masks are zeroed and E_FAIL is returned, which a browser takes as
  // unsafe for scripting.
  if (!Serves()) {
    *supported = 0;
    *enabled = 0;
    return E_FAIL;
  }
  TComPtr<IUnknown> answered;
  // Options are reported only for interfaces this object answers. The inner QueryInterface leaves
  // an aggregating object's own interfaces out.
  const HRESULT hr = inner_.QueryInterface(iid, answered.ReceiveVoid());
  if (FAILED(hr)) {
    *supported = 0;
    *enabled = 0;
    return hr;
  }
  *supported = kSupportedSafety;
  *enabled = safety_options_;
  return S_OK;
}

STDMETHODIMP CZarvoStarter::SetInterfaceSafetyOptions(REFIID iid, DWORD mask, DWORD enabled) {
  if (!Serves()) return E_FAIL;
  TComPtr<IUnknown> answered;
  if (FAILED(inner_.QueryInterface(iid, answered.ReceiveVoid()))) return E_NOINTERFACE;
  if ((mask & ~kSupportedSafety) != 0) return E_FAIL;
  // Only masked bits change. For example, options 3 with mask 1 and enabled 0 give (3 & ~1) | 0 =
  // 2.
  safety_options_ = (safety_options_ & ~mask) | (enabled & mask);
  return S_OK;
}

// ---- IObjectWithSite.

bool CZarvoStarter::Serves() noexcept {
  try {
    // Allows may read the page's address when it judges a site, and it is not noexcept, so any
    // exception it throws counts as a refusal.
    return site_lock_.Allows();
  } catch (...) {
    return false;
  }
}

STDMETHODIMP CZarvoStarter::SetSite(IUnknown* site) {
  return Guarded([&]() -> HRESULT {
    // SetSite is not gated by Serves, so a site can always be given or let go.
    site_lock_.SetSite(site);
    return S_OK;
  });
}

// The call goes straight to the lock, which holds the site reference.
STDMETHODIMP CZarvoStarter::GetSite(REFIID iid, void** site) { return site_lock_.GetSite(iid, site); }
