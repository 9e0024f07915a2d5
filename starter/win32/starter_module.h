// The DLL as a COM server: its instance handle and its lock count, which every live control
// and every class-factory lock raises and which DllCanUnloadNow reports. The count changes
// with interlocked operations, because apartments other than the control's may lock the
// class factory.
#pragma once

#include <windows.h>

#include <string>

namespace starter_module {

// Called at process attach; until then (and in a program that links the control's code
// directly) the module is the program itself.
void Initialize(HINSTANCE instance);
HINSTANCE Instance();

void Lock();
void Unlock();
LONG LockCount();

// The module's full path, or empty.
std::wstring Path();

// A string resource of the module in the ANSI code page ("" when it is missing).
std::string LoadText(UINT id);

}  // namespace starter_module
