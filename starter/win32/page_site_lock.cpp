#include "page_site_lock.h"

#include <oleidl.h>
#include <servprov.h>
#include <shlguid.h>

#include <utility>

#include "portal_config.h"

namespace {

// A string property of an automation object, read by its name; empty when it has none.
std::wstring ReadStringProperty(IDispatch* object, const wchar_t* name) {
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  if (FAILED(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) return std::wstring();
  DISPPARAMS no_arguments = {nullptr, nullptr, 0, 0};
  VARIANT value;
  VariantInit(&value);
  std::wstring text;
  if (SUCCEEDED(object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &no_arguments, &value,
                               nullptr, nullptr)) &&
      value.vt == VT_BSTR && value.bstrVal != nullptr) {
    text.assign(value.bstrVal, SysStringLen(value.bstrVal));
  }
  VariantClear(&value);
  return text;
}

// The client site's container, when it is a document.
TComPtr<IDispatch> Document(IUnknown* site) {
  TComPtr<IDispatch> document;
  TComPtr<IOleClientSite> client_site;
  if (FAILED(site->QueryInterface(IID_IOleClientSite, client_site.ReceiveVoid()))) return document;
  TComPtr<IOleContainer> container;
  if (FAILED(client_site->GetContainer(container.Receive())) || !container) return document;
  container->QueryInterface(IID_IDispatch, document.ReceiveVoid());
  return document;
}

// The browser object that the site's services lead to.
TComPtr<IDispatch> Browser(IUnknown* site) {
  TComPtr<IDispatch> browser;
  TComPtr<IServiceProvider> services;
  if (FAILED(site->QueryInterface(IID_IServiceProvider, services.ReceiveVoid()))) return browser;
  if (FAILED(services->QueryService(SID_SWebBrowserApp, IID_IDispatch, browser.ReceiveVoid()))) browser.Reset();
  return browser;
}

std::vector<PageOriginRule> PortalPageOrigins() {
  std::vector<PageOriginRule> rules;
  ParsePageOriginRules(kPortalPageOrigins, &rules);  // a malformed list leaves none: nothing is allowed
  return rules;
}

// The address as bytes for the check: characters beyond ASCII become a byte that the check
// refuses in a scheme or host (a path may hold them), never one that ends the host early.
std::string CheckedAddress(const std::wstring& address) {
  std::string bytes;
  bytes.reserve(address.size());
  for (wchar_t c : address) bytes.push_back(c < 0x80 ? static_cast<char>(c) : '\x80');
  return bytes;
}

}  // namespace

SitePage ReadSitePage(IUnknown* site) {
  SitePage page;
  if (site == nullptr) return page;
  const TComPtr<IDispatch> document = Document(site);
  if (document) {
    page.is_page = true;
    page.address = ReadStringProperty(document.Get(), L"URL");
    if (!page.address.empty()) return page;
  }
  const TComPtr<IDispatch> browser = Browser(site);
  if (browser) {
    page.is_page = true;
    page.address = ReadStringProperty(browser.Get(), L"LocationURL");
  }
  return page;
}

CPageSiteLock::CPageSiteLock() : rules_(PortalPageOrigins()) {}

void CPageSiteLock::SetSite(IUnknown* site) {
  // A browser lets the site go when the page takes the control out of its document, while
  // the page's script may still hold the control: the leaving page is judged first.
  if (state_ == State::kUnchecked) {
    try {
      Allows();
    } catch (...) {
      state_ = State::kRefused;
    }
  }
  site_ = TComPtr<IUnknown>::Share(site);
  if (state_ == State::kRefused) return;
  // A new site may mean a new page: it is read when the control is next used.
  state_ = site != nullptr ? State::kUnchecked : State::kUnsited;
}

HRESULT CPageSiteLock::GetSite(REFIID iid, void** object) const {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (!site_) return E_FAIL;
  return site_->QueryInterface(iid, object);
}

bool CPageSiteLock::Allows() {
  switch (state_) {
    case State::kUnsited:
    case State::kAllowed:
      return true;
    case State::kRefused:
      return false;
    case State::kUnchecked:
      break;
  }
  const SitePage page = ReadSitePage(site_.Get());
  if (!page.is_page) {
    state_ = State::kUnsited;  // a scripting host's site: no page to judge
  } else {
    state_ = IsPageAllowed(CheckedAddress(page.address), rules_) ? State::kAllowed : State::kRefused;
  }
  return state_ != State::kRefused;
}
