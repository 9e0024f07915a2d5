// Runs a function on a new thread and hands back the thread's handle.
//
// Threads: the function runs on the new thread; anything it throws is caught there and
// traced, so no exception leaves the thread's entry.
#pragma once

#include <windows.h>

#include <functional>

#include "win32/scoped_handle.h"

// Starts `body` at once on a new thread (normal priority, default stack). Returns the
// thread's handle, or an invalid one when it could not be started (GetLastError says why).
// `thread_id`, when given, receives the thread's id (0 on failure).
CScopedKernelHandle ZVStartThread(std::function<void()> body, DWORD* thread_id = nullptr);
