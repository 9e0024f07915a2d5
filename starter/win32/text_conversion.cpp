/*
 * Converts between automation strings and char text with the two-call Win32 pattern: measure the
 * converted length, size the buffer, then convert again. ToAnsi keeps a null BSTR distinct from an
 * empty one, and ToBstr gives an empty, non-null BSTR for empty text.
 */
#include "text_conversion.h"

#include <climits>
#include <new>

HRESULT ToAnsi(BSTR wide, AnsiArgument* ansi) {
  ansi->text.clear();
  ansi->is_null = wide == nullptr;
  if (wide == nullptr) return S_OK;
  const UINT length = SysStringLen(wide);
  // An empty BSTR becomes empty text that is still marked non-null.
  if (length == 0) return S_OK;
  // The limit keeps the length castable to int for both conversion calls.
  if (length > INT_MAX / 2) return E_OUTOFMEMORY;
  const int size = WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  if (size <= 0) return E_FAIL;
  try {
    ansi->text.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  const int written =
      WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(length), &ansi->text[0], size, nullptr, nullptr);
  if (written <= 0) return E_FAIL;
  // The string is trimmed to what the second call actually wrote, in case that differs from the
  // measured size.
  ansi->text.resize(static_cast<size_t>(written));
  return S_OK;
}

HRESULT ToBstr(const char* text, BSTR* wide) {
  *wide = nullptr;
  if (text == nullptr) return S_OK;
  const size_t length = strlen(text);
  if (length > INT_MAX / 2) return E_OUTOFMEMORY;
  if (length == 0) {
    *wide = SysAllocStringLen(L"", 0);
    return *wide != nullptr ? S_OK : E_OUTOFMEMORY;
  }
  const int size = MultiByteToWideChar(CP_THREAD_ACP, 0, text, static_cast<int>(length), nullptr, 0);
  if (size <= 0) return E_FAIL;
  // With null data, SysAllocStringLen reserves size characters plus a terminator, and the second
  // conversion fills them. If that conversion comes up short, the string is freed and nothing is
  // handed out.
  BSTR result = SysAllocStringLen(nullptr, static_cast<UINT>(size));
  if (result == nullptr) return E_OUTOFMEMORY;
  if (MultiByteToWideChar(CP_THREAD_ACP, 0, text, static_cast<int>(length), result, size) != size) {
    SysFreeString(result);
    return E_FAIL;
  }
  *wide = result;
  return S_OK;
}
