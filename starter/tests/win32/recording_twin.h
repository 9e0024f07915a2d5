// Stand-ins for the game start's seams in tests: a twin that records what the control hands
// it (and passes it on to a real twin when it has one, or refuses and fails as told), a twin
// source that hands it out, and a message sink that records instead of showing.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "com_owner.h"
#include "game_start.h"
#include "zv_starter_h.h"

namespace zvstartertest {

class CRecordingTwin : public IZarvoStarter {
 public:
  // Passes every call on to target when it is given.
  explicit CRecordingTwin(IZarvoStarter* target = nullptr) : target_(TComPtr<IZarvoStarter>::Share(target)) {}
  virtual ~CRecordingTwin() = default;

  // What the control did, in order: "AddParam <name>=<value>" (UTF-8) and "RunGameByAdmin".
  std::vector<std::string> calls;
  // The pair with this name is refused (bSucc 0), or an AddParam fails with this result.
  std::wstring refuse_name;
  HRESULT add_failure = S_OK;
  // RunGameByAdmin's result when there is no target.
  HRESULT run_result = S_OK;

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, IID_IZarvoStarter)) {
      *object = static_cast<IZarvoStarter*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // Lives on the test's stack.
  STDMETHODIMP_(ULONG) AddRef() override { return ++references; }
  STDMETHODIMP_(ULONG) Release() override { return --references; }
  ULONG references = 1;

  STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

  STDMETHODIMP AddParam(BSTR name, BSTR value, short* stored) override {
    const std::wstring wide_name = name != nullptr ? std::wstring(name, SysStringLen(name)) : L"<null>";
    const std::wstring wide_value = value != nullptr ? std::wstring(value, SysStringLen(value)) : L"<null>";
    calls.push_back("AddParam " + Utf8(wide_name) + "=" + Utf8(wide_value));
    if (FAILED(add_failure)) return add_failure;
    if (!refuse_name.empty() && wide_name == refuse_name) {
      *stored = 0;
      return S_OK;
    }
    if (target_) return target_->AddParam(name, value, stored);
    *stored = 1;
    return S_OK;
  }
  STDMETHODIMP RunGameByAdmin() override {
    calls.push_back("RunGameByAdmin");
    return target_ ? target_->RunGameByAdmin() : run_result;
  }

  // Nothing else is part of the hand-over.
  STDMETHODIMP RunGame() override { return Unexpected("RunGame"); }
  STDMETHODIMP NewAddParam(BSTR, BSTR, BSTR, short*) override { return Unexpected("NewAddParam"); }
  STDMETHODIMP GetParam(BSTR, BSTR*) override { return Unexpected("GetParam"); }
  STDMETHODIMP NewGetParam(BSTR, BSTR, BSTR*) override { return Unexpected("NewGetParam"); }
#define ZV_UNEXPECTED_PROPERTY(Name)                                           \
  STDMETHODIMP get_##Name(BSTR*) override { return Unexpected("get_" #Name); } \
  STDMETHODIMP put_##Name(BSTR) override { return Unexpected("put_" #Name); }
  ZV_UNEXPECTED_PROPERTY(ProgName)
  ZV_UNEXPECTED_PROPERTY(AuthCookie)
  ZV_UNEXPECTED_PROPERTY(DataCookie)
  ZV_UNEXPECTED_PROPERTY(CpCookie)
  ZV_UNEXPECTED_PROPERTY(ServIP)
  ZV_UNEXPECTED_PROPERTY(ServPort)
  ZV_UNEXPECTED_PROPERTY(SpareParam)
  ZV_UNEXPECTED_PROPERTY(UrlHost)
  ZV_UNEXPECTED_PROPERTY(AvatarURL)
  ZV_UNEXPECTED_PROPERTY(DownURL)
  ZV_UNEXPECTED_PROPERTY(RunMode)
  ZV_UNEXPECTED_PROPERTY(UpdateURL)
  ZV_UNEXPECTED_PROPERTY(UserID)
  ZV_UNEXPECTED_PROPERTY(UserPWD)
  ZV_UNEXPECTED_PROPERTY(Version)
  ZV_UNEXPECTED_PROPERTY(InstallParam)
#undef ZV_UNEXPECTED_PROPERTY

 private:
  HRESULT Unexpected(const char* member) {
    calls.push_back(std::string("unexpected ") + member);
    return E_UNEXPECTED;
  }
  static std::string Utf8(const std::wstring& text) {
    if (text.empty()) return std::string();
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &utf8[0], size, nullptr, nullptr);
    return utf8;
  }

  TComPtr<IZarvoStarter> target_;
};

// Hands out one twin, or fails with create_result.
class CFixedTwinSource : public IStarterTwinSource {
 public:
  explicit CFixedTwinSource(IZarvoStarter* twin, HRESULT create_result = S_OK)
      : twin_(twin), create_result_(create_result) {}
  HRESULT CreateTwin(TComPtr<IZarvoStarter>* twin) override {
    ++created;
    if (FAILED(create_result_)) return create_result_;
    *twin = TComPtr<IZarvoStarter>::Share(twin_);
    return S_OK;
  }
  int created = 0;

 private:
  IZarvoStarter* twin_;
  HRESULT create_result_;
};

class CRecordingNotice : public IStarterNotice {
 public:
  void Show(const std::string& ansi_text) override { texts.push_back(ansi_text); }
  std::vector<std::string> texts;
};

}  // namespace zvstartertest
