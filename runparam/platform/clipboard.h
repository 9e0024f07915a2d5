// Seam to the system clipboard: an open session without an owner window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace NS_ZVRunParamModuleLib {

class CZVClipboardSession {
 public:
  enum class ReadResult { kOk, kNoData, kLockFailed, kTooLarge };

  // Opens the clipboard; IsOpen tells whether that worked. The destructor closes it.
  CZVClipboardSession();
  ~CZVClipboardSession();
  CZVClipboardSession(const CZVClipboardSession&) = delete;
  CZVClipboardSession& operator=(const CZVClipboardSession&) = delete;

  bool IsOpen() const { return open_; }

  // The NUL-terminated text stored under format. A text longer than max_length is not
  // copied (kTooLarge): the block is foreign and may be of any size.
  ReadResult ReadText(uint32_t format, size_t max_length, std::string* text) const;
  bool HasFormat(uint32_t format) const;
  // Empties the clipboard.
  bool Empty();

  // Registers (or looks up) a clipboard format by name; 0 on failure.
  static uint32_t RegisterFormat(const char* name);

 private:
  bool open_ = false;
};

}  // namespace NS_ZVRunParamModuleLib
