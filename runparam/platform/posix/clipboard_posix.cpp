// There is no system clipboard here: the session never opens.
#include "../clipboard.h"

namespace NS_ZVRunParamModuleLib {

CZVClipboardSession::CZVClipboardSession() = default;
CZVClipboardSession::~CZVClipboardSession() = default;

CZVClipboardSession::ReadResult CZVClipboardSession::ReadText(uint32_t, size_t, std::string*) const {
  return ReadResult::kNoData;
}

bool CZVClipboardSession::HasFormat(uint32_t) const { return false; }

bool CZVClipboardSession::Empty() { return false; }

uint32_t CZVClipboardSession::RegisterFormat(const char*) { return 0; }

}  // namespace NS_ZVRunParamModuleLib
