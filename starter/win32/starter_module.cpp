/*
 * Keeps the module's instance handle and lock count in file-level state, and answers requests for
 * the module path and for string resources from that instance.
 */
#include "starter_module.h"

namespace starter_module {
namespace {

HINSTANCE g_instance = nullptr;
volatile LONG g_locks = 0;

// Every text the control shows fits this buffer.
constexpr int kTextCapacity = 260;

}  // namespace

void Initialize(HINSTANCE instance) { g_instance = instance; }

HINSTANCE Instance() { return g_instance != nullptr ? g_instance : GetModuleHandleW(nullptr); }

void Lock() { InterlockedIncrement(&g_locks); }
void Unlock() { InterlockedDecrement(&g_locks); }
// A compare-exchange of 0 against 0 reads the count atomically without changing it.
LONG LockCount() { return InterlockedCompareExchange(&g_locks, 0, 0); }

std::wstring Path() {
  wchar_t path[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameW(Instance(), path, sizeof(path) / sizeof(path[0]));
  // A length equal to the buffer size means the path was cut short, so that case also gives an
  // empty string.
  if (length == 0 || length >= sizeof(path) / sizeof(path[0])) return std::wstring();
  return std::wstring(path, length);
}

std::string LoadText(UINT id) {
  char text[kTextCapacity];
  // The length LoadStringA returns excludes the NUL. A text longer than the buffer comes back cut
  // to fit.
  const int length = LoadStringA(Instance(), id, text, kTextCapacity);
  return length > 0 ? std::string(text, length) : std::string();
}

}  // namespace starter_module
