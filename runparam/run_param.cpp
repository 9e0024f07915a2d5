#include "run_param.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#include "carrier_cipher.h"
#include "clipboard_carrier.h"
#include "command_line.h"
#include "env_carrier.h"
#include "param_set.h"
#include "platform/clipboard.h"
#include "platform/launch.h"
#include "run_key.h"
#include "run_param_registry.h"

using NS_ZVRunParamModuleLib::_CZVString;
using NS_ZVRunParamModuleLib::CZVClipboardSession;

namespace {

constexpr size_t kMaxPath = 260;

// The folder of a program path with its trailing separator ("" when it has none), from a
// copy of at most kMaxPath - 1 characters. A leading quote is skipped.
void LaunchDirectoryOf(const char* program, char (&directory)[kMaxPath]) {
  if (*program == '"') ++program;
  size_t length = std::strlen(program);
  if (length > kMaxPath - 1) length = kMaxPath - 1;
  std::memcpy(directory, program, length);
  directory[length] = '\0';
  size_t cut = 0;
  for (size_t i = 0; i < length; ++i) {
    if (directory[i] == '\\' || directory[i] == '/') cut = i + 1;
  }
  directory[cut] = '\0';
}

// The environment carrier the process held before a launch, put back afterwards.
class SavedEnvCarrier {
 public:
  SavedEnvCarrier() {
    const uint32_t size = GetEnvCarrierSize();
    if (size == 0) return;
    char* buffer = text_.GetBuffer(size + 1);
    uint32_t length = 0;
    if (buffer != nullptr && LoadEnvCarrier(buffer, size + 1, &length)) {
      text_.ReleaseBuffer(length);
      held_ = true;
    }
  }
  ~SavedEnvCarrier() {
    ClearEnvCarrier();
    if (held_) SetEnvCarrier(text_.Get());
  }
  SavedEnvCarrier(const SavedEnvCarrier&) = delete;
  SavedEnvCarrier& operator=(const SavedEnvCarrier&) = delete;

 private:
  _CZVString text_;
  bool held_ = false;
};

// The environment is the process's: starts on several threads (the starter control in two
// browser tabs) take turns, or one would save and put back the other's carrier. A start
// nested on the same thread (a page's script run by a message loop inside the launch)
// goes on as before: it saves the outer start's carrier and puts it back.
std::recursive_mutex& HandOverLock() {
  static std::recursive_mutex lock;
  return lock;
}

void ClearClipboardCarrier() {
  const uint32_t format = CZVClipboardSession::RegisterFormat(kClipboardCarrierFormat);
  CZVClipboardSession clipboard;
  if (format != 0 && clipboard.IsOpen() && clipboard.HasFormat(format)) clipboard.Empty();
}

}  // namespace

CZVRunParam::CZVRunParam() { CZVRunParamModuleMan::Instance().Register(this); }

CZVRunParam::~CZVRunParam() { CZVRunParamModuleMan::Instance().Unregister(this); }

CZVRunParamSet* CZVRunParam::Set() const {
  CZVRunParamSet* set = nullptr;
  CZVRunParamModuleMan::Instance().Find(this, &set);
  return set;
}

RunParamResult CZVRunParam::SetParam(const char* name, const char* value) { return SetParam(nullptr, name, value); }

RunParamResult CZVRunParam::SetParam(const char* section, const char* name, const char* value) {
  CZVRunParamSet* set = Set();
  return set != nullptr ? set->SetParam(section, name, value) : RPR_MODULE_NOTFOUND_DATA;
}

RunParamResult CZVRunParam::RemoveParam(const char* name) {
  CZVRunParamSet* set = Set();
  return set != nullptr ? set->RemoveParam(nullptr, name) : RPR_MODULE_NOTFOUND_DATA;
}

bool CZVRunParam::HasParam(const char* name) const {
  const CZVRunParamSet* set = Set();
  return set != nullptr && set->HasParam(nullptr, name);
}

const char* CZVRunParam::GetParam(const char* name) const { return GetParam(nullptr, name); }

const char* CZVRunParam::GetParam(const char* section, const char* name) const {
  const CZVRunParamSet* set = Set();
  return set != nullptr ? set->GetParam(section, name) : nullptr;
}

uint32_t CZVRunParam::GetParamCount() const {
  const CZVRunParamSet* set = Set();
  return set != nullptr ? set->GetParamCount() : 0;
}

const char* CZVRunParam::GetParamName(uint32_t index) const {
  const CZVRunParamSet* set = Set();
  return set != nullptr ? set->GetParamName(index) : nullptr;
}

RunParamResult CZVRunParam::LoadParams(const char* run_key, bool clear_carriers) {
  CZVRunParamSet* set = Set();
  if (set == nullptr) return RPR_MODULE_NOTFOUND_DATA;
  if (run_key == nullptr) {
    const char* key = GetCmdLineKey();
    if (key == nullptr) return RPR_MODULE_CMDARGKEY_NOTEXISTS;
    if (!set->RunKey().Assign(key)) return RPR_MODULE_NOT_ENOUGH_MEM;
    run_key = set->RunKey().Get();
  }

  const uint32_t capacity = GetEnvCarrierSize() / 2 + 1;
  if (capacity < 2) return RPR_API_ENVVAR_NOTEXISTS;
  std::unique_ptr<char[]> plain(new (std::nothrow) char[capacity]);
  if (!plain) return RPR_MODULE_NOT_ENOUGH_MEM;
  RunParamResult result = TakeCarrierText(run_key, plain.get(), capacity);
  if (result != RPR_SUCCESS) return result;

  result = set->Parse(plain.get());
  if (result != RPR_SUCCESS) return result;

  if (clear_carriers) {
    ClearClipboardCarrier();
    ClearEnvCarrier();
  }
  return RPR_SUCCESS;
}

RunParamResult CZVRunParam::RunProgram(const char* program, int* launch_code, const char* run_key) {
  CZVRunParamSet* set = Set();
  if (set == nullptr) return RPR_MODULE_NOTFOUND_DATA;
  if (program == nullptr) return RPR_MODULE_INVALID_PARAM;
  if (run_key == nullptr) {
    char key[kRunKeyCapacity];
    const RunParamResult made = MakeRunKey(key, sizeof(key));
    if (made != RPR_SUCCESS) return made;
    if (!set->RunKey().Assign(key)) return RPR_MODULE_NOT_ENOUGH_MEM;
    run_key = set->RunKey().Get();
  }

  const std::lock_guard<std::recursive_mutex> hand_over(HandOverLock());
  SavedEnvCarrier saved;  // restores the environment when this returns

  RunParamResult result = RPR_SUCCESS;
  const size_t size = set->GetSerializedSize();
  if (size == 0) {
    // Nothing to carry: the child must not see a carrier this process held.
    ClearEnvCarrier();
  } else {
    std::unique_ptr<char[]> text(new (std::nothrow) char[size + 1]);
    if (!text) return RPR_MODULE_NOT_ENOUGH_MEM;
    size_t written = 0;
    result = set->Serialize(text.get(), size + 1, &written);
    if (result == RPR_SUCCESS) result = PutCarrierText(run_key, text.get(), static_cast<uint32_t>(written));
  }
  if (result != RPR_SUCCESS) return result;

  char directory[kMaxPath];
  LaunchDirectoryOf(program, directory);
  int code = 0;
  if (!LaunchProgram(program, run_key, directory, &code)) result = RPR_MODULE_PARAMDATA_RUNPROGRAM_FAIL;
  if (launch_code != nullptr) *launch_code = code;
  return result;
}
