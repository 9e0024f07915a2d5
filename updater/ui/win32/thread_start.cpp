// Thread start with a caught entry.
#include "thread_start.h"

#include <process.h>

#include <exception>
#include <memory>
#include <new>
#include <utility>

#include "trace.h"

namespace {

unsigned __stdcall ThreadEntry(void* argument) {
  // Takes ownership of the function ZVStartThread allocated, so it is deleted when the body ends,
  // whether it returned or threw.
  std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(argument));
  try {
    (*body)();
  } catch (const std::exception& error) {
    ZVTrace("[thread ended by an exception][%s]", error.what());
  } catch (...) {
    ZVTrace("[thread ended by an exception]");
  }
  // The exit code is 0 either way, so it does not tell whether the body threw.
  return 0;
}

}  // namespace

CScopedKernelHandle ZVStartThread(std::function<void()> body, DWORD* thread_id) {
  // Cleared first so the caller sees 0 on every failure path.
  if (thread_id != nullptr) *thread_id = 0;
  if (!body) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return CScopedKernelHandle();
  }
  // An allocation failure becomes ERROR_NOT_ENOUGH_MEMORY instead of an exception out of the start
  // call.
  auto* owned = new (std::nothrow) std::function<void()>(std::move(body));
  if (owned == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return CScopedKernelHandle();
  }
  unsigned id = 0;
  // The C runtime's own start call, so the runtime's per-thread data is set up and freed.
  const uintptr_t handle = _beginthreadex(nullptr, 0, ThreadEntry, owned, 0, &id);
  // ThreadEntry never ran, so the function is still owned here and freed here.
  if (handle == 0) {
    delete owned;
    return CScopedKernelHandle();
  }
  if (thread_id != nullptr) *thread_id = id;
  return CScopedKernelHandle(reinterpret_cast<HANDLE>(handle));
}
