#include <windows.h>

#include <cstring>

#include "../clipboard.h"

namespace NS_ZVRunParamModuleLib {
namespace {

// Holds a global memory lock for as long as it lives.
class GlobalLock {
 public:
  explicit GlobalLock(HANDLE memory) : memory_(memory), data_(::GlobalLock(memory)) {}
  ~GlobalLock() {
    if (data_ != nullptr) ::GlobalUnlock(memory_);
  }
  GlobalLock(const GlobalLock&) = delete;
  GlobalLock& operator=(const GlobalLock&) = delete;
  const void* data() const { return data_; }

 private:
  HANDLE memory_;
  void* data_;
};

}  // namespace

CZVClipboardSession::CZVClipboardSession() : open_(OpenClipboard(nullptr) != FALSE) {}

CZVClipboardSession::~CZVClipboardSession() {
  if (open_) CloseClipboard();
}

CZVClipboardSession::ReadResult CZVClipboardSession::ReadText(uint32_t format, size_t max_length,
                                                              std::string* text) const {
  HANDLE data = GetClipboardData(format);
  if (data == nullptr) return ReadResult::kNoData;
  GlobalLock lock(data);
  if (lock.data() == nullptr) return ReadResult::kLockFailed;
  // The data need not be terminated within its block: never read past its size, nor
  // further than one byte past the longest text taken.
  const SIZE_T size = GlobalSize(data);
  const size_t scan = size < max_length + 1 ? size : max_length + 1;
  const char* bytes = static_cast<const char*>(lock.data());
  const size_t length = strnlen(bytes, scan);
  if (length > max_length) return ReadResult::kTooLarge;
  text->assign(bytes, length);
  return ReadResult::kOk;
}

bool CZVClipboardSession::HasFormat(uint32_t format) const { return IsClipboardFormatAvailable(format) != FALSE; }

bool CZVClipboardSession::Empty() { return EmptyClipboard() != FALSE; }

uint32_t CZVClipboardSession::RegisterFormat(const char* name) { return RegisterClipboardFormatA(name); }

}  // namespace NS_ZVRunParamModuleLib
