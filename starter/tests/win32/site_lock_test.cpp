// The site lock: a control hosted on a page outside the portal's list declares itself unsafe
// and serves no member; the portal's own pages and hosts without a page notice nothing.
#include <gtest/gtest.h>

#include <windows.h>
#include <objsafe.h>
#include <ocidl.h>

#include <string>
#include <vector>

#include "fake_page_site.h"
#include "portal_config.h"
#include "recording_twin.h"
#include "starter_module.h"
#include "starter_test_support.h"
#include "wizard_bench.h"
#include "zarvo_starter.h"

namespace zvstartertest {
namespace {

// Both flags: the options a page asks for, and the options an allowed control must report as
// supported.
constexpr DWORD kSafeForScripting = INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA;

CScopedBstr Bstr(const std::string& utf8) {
  const std::wstring wide = zve2e::Widen(utf8);
  return CScopedBstr(SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size())));
}

// Keeps only the low byte of each UTF-16 unit, which is enough for the ASCII texts these tests
// read.
std::string BstrText(BSTR value) {
  std::string text;
  if (value != nullptr) {
    for (UINT i = 0; i < SysStringLen(value); ++i) text.push_back(static_cast<char>(value[i]));
  }
  return text;
}

// The portal's own domain, as its cookies name it ("zarvo.example").
std::string PortalDomain() { return std::string(kPortalCookieDomain).substr(1); }

// A page's address as the document reports it, and the browser's location, where the site
// offers them.
struct SiteCase {
  std::string label;
  std::string document;
  std::string browser;
  // A false flag means the site offers no such address at all, which is different from an empty
  // address.
  bool has_document;
  bool has_browser;
  bool allowed;
};

SiteCase Document(const std::string& label, const std::string& address, bool allowed) {
  return {label, address, std::string(), true, false, allowed};
}

// Accepted: the portal and its subdomains, any letter case, a trailing dot, and user information
// before the portal's host. The final four cases cover the browser's location: it is used when no
// document address is given; a document address wins over it; a browser with an empty location is
// refused; and a site that offers neither address is allowed.
std::vector<SiteCase> Cases() {
  const std::string domain = PortalDomain();
  const std::string web = kPortalWebUrl;
  return {
      Document("the portal's own page", web + "/game/start.html?id=7", true),
      Document("a subdomain over https", "https://play." + domain + "/start", true),
      Document("an upper-case host", "HTTPS://PLAY." + domain + "/", true),
      Document("a trailing dot", "https://play." + domain + "./", true),
      Document("user information before the portal's host", "https://user:pw@play." + domain + "/", true),
      Document("a look-alike domain", "https://my" + domain + "/", false),
      Document("the portal's name as a subdomain of another domain", "https://play." + domain + ".evil.test/", false),
      Document("the portal's name as user information", "https://play." + domain + "@evil.test/", false),
      Document("a port after the other domain", "https://play." + domain + ".evil.test:443/", false),
      Document("a trailing dot after the other domain", "https://evil.test./", false),
      Document("a local file", "file:///C:/pages/" + domain + ".html", false),
      Document("about:blank", "about:blank", false),
      Document("a javascript: address", "javascript:'" + web + "'", false),
      Document("an empty address", "", false),
      Document("the portal's domain over another scheme", "ftp://www." + domain + "/", false),
      {"the browser's location only", "", web + "/", false, true, true},
      {"a foreign frame inside the portal's page", "https://evil.test/frame.html", web + "/", true, true, false},
      {"a browser that tells no location", "", "", false, true, false},
      {"a scripting host's site, which leads to no page", "", "", false, false, true},
  };
}

class SiteLockTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The control's code linked into this test reads its texts from the DLL.
    module_ = LoadLibraryW(zve2e::Widen(StarterDllPath()).c_str());
    ASSERT_NE(module_, nullptr);
    // Set before any control is created. TearDownTestSuite clears it before FreeLibrary, so the
    // code never reads texts from an unloaded module.
    starter_module::Initialize(module_);
  }
  static void TearDownTestSuite() {
    starter_module::Initialize(nullptr);
    FreeLibrary(module_);
  }
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr))); }
  void TearDown() override { CoUninitialize(); }

  static HMODULE module_;
};

HMODULE SiteLockTest::module_ = nullptr;

// What a page does with the control: safety options, properties, parameters, reading back.
struct PageUse {
  // The starting values differ from any answer the control gives, so a call that never happened
  // cannot pass for a refusal.
  HRESULT safety = E_UNEXPECTED;
  DWORD supported = 0;
  HRESULT put = E_UNEXPECTED;
  HRESULT add = E_UNEXPECTED;
  short stored = -1;
  HRESULT get = E_UNEXPECTED;
  std::string read_back;
};

PageUse UseAsAPage(IZarvoStarter* control) {
  PageUse use;
  TComPtr<IObjectSafety> safety;
  EXPECT_EQ(control->QueryInterface(IID_IObjectSafety, safety.ReceiveVoid()), S_OK);
  DWORD enabled = 0;
  // The supported options are read before they are set, so a refused control must already report
  // 0.
  safety->GetInterfaceSafetyOptions(IID_IDispatch, &use.supported, &enabled);
  use.safety = safety->SetInterfaceSafetyOptions(IID_IDispatch, kSafeForScripting, kSafeForScripting);
  use.put = control->put_ServIP(Bstr("10.0.0.1").Get());
  use.add = control->AddParam(Bstr("RunMode").Get(), Bstr("1").Get(), &use.stored);
  BSTR value = nullptr;
  use.get = control->get_ServIP(&value);
  use.read_back = BstrText(value);
  // The value is freed even when the control returned nothing, because SysFreeString accepts
  // nullptr.
  SysFreeString(value);
  return use;
}

TEST_F(SiteLockTest, OnlyPagesOfThePortalMayScriptTheControl) {
  for (const SiteCase& c : Cases()) {
    SCOPED_TRACE(c.label + ": " + c.document + " " + c.browser);
    TComPtr<IZarvoStarter> control;
    ASSERT_EQ(CZarvoStarter::Create(nullptr, IID_IZarvoStarter, control.ReceiveVoid()), S_OK);
    const std::wstring document = zve2e::Widen(c.document), browser = zve2e::Widen(c.browser);
    // nullptr stands for an address the site does not offer.
    CFakePageSite site(c.has_document ? document.c_str() : nullptr, c.has_browser ? browser.c_str() : nullptr);
    {
      TComPtr<IObjectWithSite> with_site;
      ASSERT_EQ(control->QueryInterface(IID_IObjectWithSite, with_site.ReceiveVoid()), S_OK);
      ASSERT_EQ(with_site->SetSite(static_cast<IOleClientSite*>(&site)), S_OK);
      TComPtr<IOleClientSite> given;
      EXPECT_EQ(with_site->GetSite(IID_IOleClientSite, given.ReceiveVoid()), S_OK);
      EXPECT_EQ(given.Get(), static_cast<IOleClientSite*>(&site));
    }

    const PageUse use = UseAsAPage(control.Get());
    auto* starter = static_cast<CZarvoStarter*>(control.Get());
    if (c.allowed) {
      EXPECT_EQ(use.safety, S_OK);
      EXPECT_EQ(use.supported, kSafeForScripting);
      EXPECT_EQ(use.put, S_OK);
      EXPECT_EQ(use.add, S_OK);
      EXPECT_EQ(use.stored, 1);
      EXPECT_EQ(use.get, S_OK);
      EXPECT_EQ(use.read_back, "10.0.0.1");
    } else {
      EXPECT_EQ(use.safety, E_FAIL) << "the browser must not script the control";
      EXPECT_EQ(use.supported, 0u);
      EXPECT_EQ(use.put, E_ACCESSDENIED);
      EXPECT_EQ(use.add, E_ACCESSDENIED);
      EXPECT_EQ(use.stored, 0);
      EXPECT_EQ(use.get, E_ACCESSDENIED);
      EXPECT_EQ(use.read_back, "");
      // Refused calls leave the parameter store empty.
      const char* text = nullptr;
      EXPECT_FALSE(starter->ParamsForTesting().GetParam("ServIP", &text)) << "nothing is stored";
      EXPECT_FALSE(starter->ParamsForTesting().GetParam("RunMode", &text)) << "nothing is stored";
      // Neither the procedure nor the scripted member starts or shows anything.
      CRecordingTwin twin;
      CFixedTwinSource twins(&twin);
      CRecordingNotice notice;
      // RunGameWith is called with a recording source and notice, and must neither create a twin
      // nor show a message.
      starter->RunGameWith(twins, notice);
      EXPECT_EQ(twins.created, 0);
      EXPECT_TRUE(notice.texts.empty());
      EXPECT_EQ(control->RunGame(), E_ACCESSDENIED);
      EXPECT_EQ(control->RunGameByAdmin(), E_ACCESSDENIED);
      EXPECT_TRUE(ProcessesNamed("ZVUpdate26.exe").empty());
    }
    control.Reset();
    // The site lives on the stack; a count back at 1 shows the control released every reference it
    // took.
    EXPECT_EQ(site.references(), 1u) << "the control lets its site go";
  }
}

// With no site, and then with the portal's site, the control serves the page. Clearing the site
// keeps it serving. Once a foreign site is set, the refusal stays whatever site follows.
TEST_F(SiteLockTest, WithoutASiteTheControlServesAsBeforeAndARefusalLasts) {
  TComPtr<IZarvoStarter> control;
  ASSERT_EQ(CZarvoStarter::Create(nullptr, IID_IZarvoStarter, control.ReceiveVoid()), S_OK);
  PageUse use = UseAsAPage(control.Get());
  EXPECT_EQ(use.safety, S_OK);
  EXPECT_EQ(use.read_back, "10.0.0.1");

  TComPtr<IObjectWithSite> with_site;
  ASSERT_EQ(control->QueryInterface(IID_IObjectWithSite, with_site.ReceiveVoid()), S_OK);
  const std::wstring foreign = L"https://evil.test/";
  const std::wstring own = zve2e::Widen(std::string(kPortalWebUrl) + "/");
  CFakePageSite foreign_site(foreign.c_str(), nullptr);
  CFakePageSite own_site(own.c_str(), nullptr);

  ASSERT_EQ(with_site->SetSite(static_cast<IOleClientSite*>(&own_site)), S_OK);
  EXPECT_EQ(UseAsAPage(control.Get()).safety, S_OK);
  ASSERT_EQ(with_site->SetSite(nullptr), S_OK);
  EXPECT_EQ(UseAsAPage(control.Get()).put, S_OK);
  ASSERT_EQ(with_site->SetSite(static_cast<IOleClientSite*>(&foreign_site)), S_OK);
  EXPECT_EQ(UseAsAPage(control.Get()).put, E_ACCESSDENIED);
  for (IOleClientSite* next : {static_cast<IOleClientSite*>(&own_site), static_cast<IOleClientSite*>(nullptr)}) {
    ASSERT_EQ(with_site->SetSite(next), S_OK);
    use = UseAsAPage(control.Get());
    EXPECT_EQ(use.safety, E_FAIL) << "a refused control stays refused";
    EXPECT_EQ(use.put, E_ACCESSDENIED);
  }
  // Both the interface and the control are released before the sites' reference counts are
  // checked.
  with_site.Reset();
  control.Reset();
  EXPECT_EQ(own_site.references(), 1u);
  EXPECT_EQ(foreign_site.references(), 1u);
}

// A browser lets the site go when the page takes the control's element out of the document,
// while the page's script may still hold the control: the page must have been judged by then.
TEST_F(SiteLockTest, AForeignPageIsJudgedBeforeItsSiteGoes) {
  // The site is set and then cleared before any member is called. The refusal must already have
  // been decided when the foreign site was set.
  TComPtr<IZarvoStarter> control;
  ASSERT_EQ(CZarvoStarter::Create(nullptr, IID_IZarvoStarter, control.ReceiveVoid()), S_OK);
  TComPtr<IObjectWithSite> with_site;
  ASSERT_EQ(control->QueryInterface(IID_IObjectWithSite, with_site.ReceiveVoid()), S_OK);
  CFakePageSite foreign_site(L"https://evil.test/", nullptr);
  ASSERT_EQ(with_site->SetSite(static_cast<IOleClientSite*>(&foreign_site)), S_OK);
  ASSERT_EQ(with_site->SetSite(nullptr), S_OK);
  const PageUse use = UseAsAPage(control.Get());
  EXPECT_EQ(use.safety, E_FAIL);
  EXPECT_EQ(use.add, E_ACCESSDENIED);
  EXPECT_EQ(use.stored, 0);
  EXPECT_EQ(foreign_site.references(), 1u);
}

// Goes through the registered DLL and CoCreateInstance instead of the code linked into this test.
TEST_F(SiteLockTest, TheRegisteredControlRefusesAForeignPage) {
  ASSERT_EQ(Regsvr32(false), 0);
  {
    TComPtr<IZarvoStarter> control;
    ASSERT_EQ(CoCreateInstance(CLSID_ZarvoStarter, nullptr, CLSCTX_INPROC_SERVER, IID_IZarvoStarter,
                               control.ReceiveVoid()),
              S_OK);
    TComPtr<IObjectWithSite> with_site;
    ASSERT_EQ(control->QueryInterface(IID_IObjectWithSite, with_site.ReceiveVoid()), S_OK);
    // The portal's domain followed by ".evil.test", which is a host outside the portal.
    const std::wstring address = zve2e::Widen("https://www." + PortalDomain() + ".evil.test/");
    CFakePageSite site(address.c_str(), nullptr);
    ASSERT_EQ(with_site->SetSite(static_cast<IOleClientSite*>(&site)), S_OK);
    const PageUse use = UseAsAPage(control.Get());
    EXPECT_EQ(use.safety, E_FAIL);
    EXPECT_EQ(use.add, E_ACCESSDENIED);
    EXPECT_EQ(control->RunGame(), E_ACCESSDENIED);
    // The site is cleared inside the block, and the control is released as the block ends, before
    // the DLL is unregistered.
    with_site->SetSite(nullptr);
  }
  Regsvr32(true);
}

}  // namespace
}  // namespace zvstartertest
