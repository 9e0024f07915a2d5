// The registered control from a C++ client, for what page script cannot reach: object
// safety, the type information, aggregation, the module's unload answer, and arguments no
// script engine passes (null strings, embedded NULs, wrong variant types).
#include <gtest/gtest.h>

#include <objsafe.h>

#include <string>
#include <vector>

#include "com_owner.h"
#include "starter_test_support.h"
#include "zv_starter_h.h"

namespace zvstartertest {
namespace {

// One member of the dispatch interface: its DISPID, its name, and whether its help string starts
// with "property " or "method ".
struct Member {
  DISPID id;
  const wchar_t* name;
  bool property;
};

// DISPIDs 1 to 22 in order; the dispatch test takes AddParam and AuthCookie from this table by
// position, so reordering it changes that test.
const Member kMembers[] = {
    {1, L"RunGame", false},      {2, L"AddParam", false},        {3, L"NewAddParam", false}, {4, L"GetParam", false},
    {5, L"NewGetParam", false},  {6, L"ProgName", true},         {7, L"AuthCookie", true},   {8, L"DataCookie", true},
    {9, L"CpCookie", true},      {10, L"ServIP", true},          {11, L"ServPort", true},    {12, L"SpareParam", true},
    {13, L"UrlHost", true},      {14, L"AvatarURL", true},       {15, L"DownURL", true},     {16, L"RunMode", true},
    {17, L"UpdateURL", true},    {18, L"UserID", true},          {19, L"UserPWD", true},     {20, L"Version", true},
    {21, L"InstallParam", true}, {22, L"RunGameByAdmin", false},
};

// The length is passed explicitly so an embedded NUL stays in the string; the returned CScopedBstr
// owns it.
CScopedBstr Bstr(const std::wstring& text) {
  return CScopedBstr(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())));
}

// SysStringLen keeps embedded NULs, and a null string becomes "<null>" so expectations tell it
// apart from an empty one.
std::wstring Text(BSTR text) { return text != nullptr ? std::wstring(text, SysStringLen(text)) : L"<null>"; }

class ComClientTest : public ::testing::Test {
 protected:
  // The DLL is registered once for the whole suite, a failed registration failing the suite's
  // setup, and unregistered after the last test.
  static void SetUpTestSuite() { ASSERT_EQ(Regsvr32(false), 0); }
  static void TearDownTestSuite() { Regsvr32(true); }

  // Each test gets a fresh control in this process, so parameters stored by one test never reach
  // another.
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    ASSERT_EQ(
        CoCreateInstance(CLSID_ZarvoStarter, nullptr, CLSCTX_INPROC_SERVER, IID_IZarvoStarter, starter_.ReceiveVoid()),
        S_OK);
  }
  void TearDown() override {
    // The control is released while COM is still initialized on the thread.
    starter_.Reset();
    CoUninitialize();
  }

  std::wstring Get(const wchar_t* name) {
    CScopedBstr value;
    EXPECT_EQ(starter_->GetParam(Bstr(name).Get(), value.Receive()), S_OK);
    return Text(value.Get());
  }

  TComPtr<IZarvoStarter> starter_;
};

TEST_F(ComClientTest, ObjectSafetyRecordsOnlyTheSupportedOptions) {
  TComPtr<IObjectSafety> safety;
  ASSERT_EQ(starter_->QueryInterface(IID_IObjectSafety, safety.ReceiveVoid()), S_OK);
  // Both outputs start at 99 so the E_NOINTERFACE call below is seen to clear them to 0.
  DWORD supported = 99, enabled = 99;
  EXPECT_EQ(safety->GetInterfaceSafetyOptions(IID_IDispatch, nullptr, &enabled), E_POINTER);
  EXPECT_EQ(safety->GetInterfaceSafetyOptions(IID_IDispatch, &supported, nullptr), E_POINTER);
  EXPECT_EQ(safety->GetInterfaceSafetyOptions(IID_IPersist, &supported, &enabled), E_NOINTERFACE);
  EXPECT_EQ(supported, 0u);
  EXPECT_EQ(enabled, 0u);

  struct Step {
    DWORD mask;
    DWORD enable;
    HRESULT result;
    DWORD enabled_after;
  };
  // From the supported bits 3, each step's result and the bits left enabled: {3,1} enables 1; a
  // mask holding the unsupported bit 4 fails and changes nothing; {2,2} adds 2 for 3; {1,0} clears
  // 1 for 2; a zero mask changes nothing.
  const Step steps[] = {
      {3, 1, S_OK, 1}, {4, 4, E_FAIL, 1}, {7, 3, E_FAIL, 1}, {2, 2, S_OK, 3}, {1, 0, S_OK, 2}, {0, 3, S_OK, 2},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(safety->SetInterfaceSafetyOptions(IID_IZarvoStarter, step.mask, step.enable), step.result)
        << step.mask << "/" << step.enable;
    // Options set for IZarvoStarter are read back through IDispatch, so both interfaces share one
    // record.
    ASSERT_EQ(safety->GetInterfaceSafetyOptions(IID_IDispatch, &supported, &enabled), S_OK);
    EXPECT_EQ(supported, 3u);
    EXPECT_EQ(enabled, step.enabled_after) << step.mask << "/" << step.enable;
  }
  EXPECT_EQ(safety->SetInterfaceSafetyOptions(IID_IPersist, 1, 1), E_NOINTERFACE);
}

TEST_F(ComClientTest, TypeInformationNamesEveryMemberWithItsIdAndHelpString) {
  UINT count = 0;
  ASSERT_EQ(starter_->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 1u);
  TComPtr<ITypeInfo> info;
  EXPECT_EQ(starter_->GetTypeInfo(1, 0, info.Receive()), DISP_E_BADINDEX);
  ASSERT_EQ(starter_->GetTypeInfo(0, 0, info.Receive()), S_OK);

  TYPEATTR* attributes = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
  EXPECT_EQ(attributes->typekind, TKIND_DISPATCH) << "the dispatch view of the dual interface";
  EXPECT_TRUE(attributes->wTypeFlags & TYPEFLAG_FDUAL);
  info->ReleaseTypeAttr(attributes);

  CScopedBstr doc;
  ASSERT_EQ(info->GetDocumentation(MEMBERID_NIL, nullptr, doc.Receive(), nullptr, nullptr), S_OK);
  EXPECT_EQ(Text(doc.Get()), L"IZarvoStarter26 Interface");
  TComPtr<ITypeLib> library;
  UINT index = 0;
  ASSERT_EQ(info->GetContainingTypeLib(library.Receive(), &index), S_OK);
  // Index -1 asks the library for its own documentation rather than one of its types'.
  ASSERT_EQ(library->GetDocumentation(-1, nullptr, doc.Receive(), nullptr, nullptr), S_OK);
  EXPECT_EQ(Text(doc.Get()), L"ZVStarter 1.0 Type Library");
  TComPtr<ITypeInfo> coclass;
  ASSERT_EQ(library->GetTypeInfoOfGuid(CLSID_ZarvoStarter, coclass.Receive()), S_OK);
  ASSERT_EQ(coclass->GetDocumentation(MEMBERID_NIL, nullptr, doc.Receive(), nullptr, nullptr), S_OK);
  EXPECT_EQ(Text(doc.Get()), L"ZarvoStarter26 Class");

  // For each member the name lookup must give the table's id, and the type information's help
  // string must read "method X" or "property X".
  for (const Member& member : kMembers) {
    LPOLESTR name = const_cast<LPOLESTR>(member.name);
    DISPID id = 0;
    ASSERT_EQ(starter_->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK) << zve2e::Narrow(member.name);
    EXPECT_EQ(id, member.id) << zve2e::Narrow(member.name);
    ASSERT_EQ(info->GetDocumentation(member.id, nullptr, doc.Receive(), nullptr, nullptr), S_OK);
    EXPECT_EQ(Text(doc.Get()), std::wstring(member.property ? L"property " : L"method ") + member.name);
  }
  LPOLESTR unknown = const_cast<LPOLESTR>(L"Launch");
  DISPID id = 0;
  EXPECT_EQ(starter_->GetIDsOfNames(IID_NULL, &unknown, 1, 0, &id), DISP_E_UNKNOWNNAME);
}

TEST_F(ComClientTest, NullEmbeddedNulAndHugeStringsAreRefusedQuietly) {
  short stored = -1;
  CScopedBstr value;
  const CScopedBstr name = Bstr(L"Name");
  const CScopedBstr plain = Bstr(L"plain");
  // A null name or value is refused through the stored flag, 0, while the call still returns S_OK;
  // only a null output pointer is an error.
  EXPECT_EQ(starter_->AddParam(nullptr, plain.Get(), &stored), S_OK);
  EXPECT_EQ(stored, 0);
  EXPECT_EQ(starter_->AddParam(name.Get(), nullptr, &stored), S_OK);
  EXPECT_EQ(stored, 0);
  EXPECT_EQ(starter_->NewAddParam(nullptr, name.Get(), plain.Get(), &stored), S_OK);
  EXPECT_EQ(stored, 0);
  EXPECT_EQ(starter_->AddParam(name.Get(), plain.Get(), nullptr), E_POINTER);
  EXPECT_EQ(starter_->put_AuthCookie(nullptr), S_OK);
  EXPECT_EQ(starter_->put_ProgName(nullptr), S_OK);
  // A null name reads as a null value rather than an error.
  EXPECT_EQ(starter_->GetParam(nullptr, value.Receive()), S_OK);
  EXPECT_EQ(value.Get(), nullptr);
  EXPECT_EQ(starter_->get_AuthCookie(nullptr), E_POINTER);
  // Nothing refused above was stored: neither Name nor the null AuthCookie put reads back as a
  // text.
  EXPECT_EQ(Get(L"Name"), L"<null>");
  EXPECT_EQ(Get(L"AuthCookie"), L"<null>");

  // All five characters reach the control, which keeps only the text before the NUL and reports it
  // as stored.
  EXPECT_EQ(starter_->AddParam(name.Get(), Bstr(std::wstring(L"ab\0cd", 5)).Get(), &stored), S_OK);
  EXPECT_EQ(stored, 1);
  EXPECT_EQ(Get(L"Name"), L"ab") << "a NUL ends the text";

  // 1 << 20 is 1048576 characters: a value that long is refused with stored 0, while a name that
  // long, a long URL and a long ServIP return S_OK; ServIP still reads as null and Name keeps
  // "ab", so none overwrote anything.
  const CScopedBstr huge = Bstr(std::wstring(1 << 20, L'x'));
  EXPECT_EQ(starter_->AddParam(name.Get(), huge.Get(), &stored), S_OK);
  EXPECT_EQ(stored, 0);
  EXPECT_EQ(starter_->AddParam(huge.Get(), plain.Get(), &stored), S_OK) << "a long name is the set's business";
  EXPECT_EQ(starter_->put_AvatarURL(huge.Get()), S_OK);
  EXPECT_EQ(starter_->put_ServIP(huge.Get()), S_OK);
  EXPECT_EQ(starter_->GetParam(huge.Get(), value.Receive()), S_OK);
  EXPECT_EQ(Get(L"Name"), L"ab");
  EXPECT_EQ(Get(L"ServIP"), L"<null>");

  // A client frees what a getter hands out, so the inert ones must hand out null too.
  using Getter = HRESULT (STDMETHODCALLTYPE IZarvoStarter::*)(BSTR*);
  for (Getter get : {&IZarvoStarter::get_UserID, &IZarvoStarter::get_UserPWD, &IZarvoStarter::get_Version}) {
    // The output starts non-null, so the check below proves each getter writes null instead of
    // leaving it untouched.
    BSTR left = reinterpret_cast<BSTR>(static_cast<INT_PTR>(1));
    EXPECT_EQ((starter_.Get()->*get)(&left), S_OK);
    EXPECT_EQ(left, nullptr);
    EXPECT_EQ((starter_.Get()->*get)(nullptr), E_POINTER);
  }
}

TEST_F(ComClientTest, KoreanTextTravelsThroughTheAnsiCodePage) {
  const std::wstring korean = L"\uc790\ub974\ubcf4 \uac8c\uc784 50%=;";  // 자르보 게임
  short stored = 0;
  // The group name and the value are both non-ASCII, and the value holds '%', '=' and ';'; it must
  // come back unchanged by name alone, by group and name, and with no group.
  ASSERT_EQ(starter_->NewAddParam(Bstr(L"\uadf8\ub8f9").Get(), Bstr(L"Title").Get(), Bstr(korean).Get(), &stored),
            S_OK);
  EXPECT_EQ(stored, 1);
  EXPECT_EQ(Get(L"Title"), korean);
  CScopedBstr value;
  ASSERT_EQ(starter_->NewGetParam(Bstr(L"\uadf8\ub8f9").Get(), Bstr(L"Title").Get(), value.Receive()), S_OK);
  EXPECT_EQ(Text(value.Get()), korean);
  ASSERT_EQ(starter_->NewGetParam(nullptr, Bstr(L"Title").Get(), value.Receive()), S_OK);
  EXPECT_EQ(Text(value.Get()), korean) << "no group reads as GetParam";
}

TEST_F(ComClientTest, DispatchCoercesArgumentsAndRefusesWhatItCannot) {
  // Taken by position in kMembers: index 1 is AddParam and index 6 is AuthCookie.
  const Member& add = kMembers[1];
  const Member& cookie = kMembers[6];
  struct Case {
    const char* label;
    const Member* member;
    WORD flags;
    std::vector<VARTYPE> types;  // arguments, last first as dispatch takes them
    bool succeeds;
  };
  // The system's dispatch refuses what it cannot convert before the control sees it.
  const Case cases[] = {
      {"numbers for strings", &add, DISPATCH_METHOD, {VT_I4, VT_I4}, true},
      {"a number to a property", &cookie, DISPATCH_PROPERTYPUT, {VT_I4}, true},
      {"no arguments", &add, DISPATCH_METHOD, {}, false},
      {"too many arguments", &add, DISPATCH_METHOD, {VT_BSTR, VT_BSTR, VT_BSTR}, false},
      {"a null object for a string", &add, DISPATCH_METHOD, {VT_DISPATCH, VT_BSTR}, false},
      {"a null variant for a string", &add, DISPATCH_METHOD, {VT_NULL, VT_BSTR}, false},
  };
  for (const Case& c : cases) {
    std::vector<VARIANT> arguments(c.types.size());
    for (size_t i = 0; i < c.types.size(); ++i) {
      VariantInit(&arguments[i]);
      arguments[i].vt = c.types[i];
      // Dispatch passes arguments last first, so for AddParam arguments[0], 12345, is the value
      // and arguments[1], 12346, the name; the check after the loop reads name "12346" and expects
      // "12345".
      if (c.types[i] == VT_I4) arguments[i].lVal = 12345 + static_cast<LONG>(i);
      if (c.types[i] == VT_BSTR) arguments[i].bstrVal = SysAllocString(L"text");
      if (c.types[i] == VT_DISPATCH) arguments[i].pdispVal = nullptr;
    }
    // A property put must name its one argument DISPID_PROPERTYPUT; methods pass no named
    // arguments.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params = {arguments.data(), c.flags == DISPATCH_PROPERTYPUT ? &named : nullptr,
                         static_cast<UINT>(arguments.size()), c.flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
    VARIANT result;
    VariantInit(&result);
    UINT bad = 0;
    const HRESULT hr = starter_->Invoke(c.member->id, IID_NULL, 0, c.flags, &params, &result, nullptr, &bad);
    EXPECT_EQ(SUCCEEDED(hr), c.succeeds) << c.label << ": 0x" << std::hex << hr;
    // Each case frees its result and its arguments, including the BSTRs allocated for VT_BSTR.
    VariantClear(&result);
    for (VARIANT& argument : arguments) VariantClear(&argument);
  }
  EXPECT_EQ(Get(L"12346"), L"12345") << "the numbers arrived as texts";
  EXPECT_EQ(Get(L"AuthCookie"), L"12345");
  // Each refused case that carried "text" had it as the name, so nothing was stored under it.
  EXPECT_EQ(Get(L"text"), L"<null>") << "nothing refused was stored";
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  // A riid other than IID_NULL is refused with DISP_E_UNKNOWNINTERFACE before the arguments
  // matter.
  EXPECT_EQ(starter_->Invoke(1, IID_IZarvoStarter, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr),
            DISP_E_UNKNOWNINTERFACE);
}

// A minimal outer object for aggregation: it counts its own references and hands out the
// control's interfaces through the inner unknown it holds.
class COuter : public IUnknown {
 public:
  // Answers IUnknown with itself and passes every other IID to the inner unknown, which hands out
  // the control's interfaces; without an inner object it has none.
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (IsEqualIID(iid, IID_IUnknown)) {
      *object = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    return inner ? inner->QueryInterface(iid, object) : E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++references; }
  // The outer object lives on the stack, so Release only counts and never deletes; references
  // starts at 1 for that ownership.
  STDMETHODIMP_(ULONG) Release() override { return --references; }

  ULONG references = 1;
  TComPtr<IUnknown> inner;
};

TEST_F(ComClientTest, AggregatedControlDelegatesToItsOuterObject) {
  TComPtr<IClassFactory> factory;
  ASSERT_EQ(
      CoGetClassObject(CLSID_ZarvoStarter, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.ReceiveVoid()),
      S_OK);
  COuter outer;
  TComPtr<IZarvoStarter> wrong;
  // Aggregation must ask for IUnknown, so asking for IZarvoStarter with an outer object is refused
  // with CLASS_E_NOAGGREGATION.
  EXPECT_EQ(factory->CreateInstance(&outer, IID_IZarvoStarter, wrong.ReceiveVoid()), CLASS_E_NOAGGREGATION);
  ASSERT_EQ(factory->CreateInstance(&outer, IID_IUnknown, outer.inner.ReceiveVoid()), S_OK);
  EXPECT_EQ(outer.references, 1u) << "creating does not count on the outer object";

  TComPtr<IZarvoStarter> starter;
  ASSERT_EQ(outer.QueryInterface(IID_IZarvoStarter, starter.ReceiveVoid()), S_OK);
  EXPECT_EQ(outer.references, 2u) << "the interface counts on the outer object";
  TComPtr<IUnknown> identity;
  ASSERT_EQ(starter->QueryInterface(IID_IUnknown, identity.ReceiveVoid()), S_OK);
  EXPECT_EQ(identity.Get(), static_cast<IUnknown*>(&outer)) << "identity is the outer object's";
  // Releasing identity and safety right away returns their counts, so the check after starter's
  // release expects 1.
  identity.Reset();
  TComPtr<IObjectSafety> safety;
  EXPECT_EQ(starter->QueryInterface(IID_IObjectSafety, safety.ReceiveVoid()), S_OK);
  safety.Reset();

  short stored = 0;
  ASSERT_EQ(starter->AddParam(Bstr(L"RunMode").Get(), Bstr(L"1").Get(), &stored), S_OK);
  EXPECT_EQ(stored, 1);
  starter.Reset();
  EXPECT_EQ(outer.references, 1u);
  // Releasing the inner unknown last drops the control's final reference; outer must outlive it,
  // since the control's interfaces count on it.
  outer.inner.Reset();
}

// The DLL loaded by the test itself, so its exports are called directly.
TEST_F(ComClientTest, ModuleCanUnloadOnlyWithoutLiveControlsOrLocks) {
  // The fixture's own control is released first so the unload answers below reflect only the
  // objects this test makes.
  starter_.Reset();
  // Loading the DLL that COM already loaded returns the same module, so these exports see the same
  // object and lock counts.
  HMODULE module = LoadLibraryW(zve2e::Widen(StarterDllPath()).c_str());
  ASSERT_NE(module, nullptr);
  typedef HRESULT(STDAPICALLTYPE * CanUnloadFn)();
  typedef HRESULT(STDAPICALLTYPE * GetClassFn)(REFCLSID, REFIID, void**);
  const auto can_unload =
      reinterpret_cast<CanUnloadFn>(reinterpret_cast<void*>(GetProcAddress(module, "DllCanUnloadNow")));
  const auto get_class =
      reinterpret_cast<GetClassFn>(reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")));
  ASSERT_NE(can_unload, nullptr);
  ASSERT_NE(get_class, nullptr);

  TComPtr<IClassFactory> factory;
  // An interface id is not a class this module serves, so it is refused with
  // CLASS_E_CLASSNOTAVAILABLE.
  EXPECT_EQ(get_class(IID_IZarvoStarter, IID_IClassFactory, factory.ReceiveVoid()), CLASS_E_CLASSNOTAVAILABLE);
  ASSERT_EQ(get_class(CLSID_ZarvoStarter, IID_IClassFactory, factory.ReceiveVoid()), S_OK);
  EXPECT_EQ(can_unload(), S_OK) << "the factory alone holds nothing";

  TComPtr<IZarvoStarter> first, second;
  // Two live controls, obtained through different interfaces, keep the module loaded until both
  // are released.
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IZarvoStarter, first.ReceiveVoid()), S_OK);
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, second.ReceiveVoid()), S_OK);
  EXPECT_EQ(can_unload(), S_FALSE);
  first.Reset();
  EXPECT_EQ(can_unload(), S_FALSE);
  second.Reset();
  EXPECT_EQ(can_unload(), S_OK);

  // A server lock alone keeps the module loaded; unlocking gives S_OK again.
  ASSERT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(can_unload(), S_FALSE);
  ASSERT_EQ(factory->LockServer(FALSE), S_OK);
  EXPECT_EQ(can_unload(), S_OK);
  factory.Reset();
  FreeLibrary(module);
}

}  // namespace
}  // namespace zvstartertest
