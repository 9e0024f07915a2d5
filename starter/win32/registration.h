// Registering and unregistering ZVStarter26.dll: the registration script (resource
// "REGISTRY" 101) under HKEY_CLASSES_ROOT, the embedded type library, and on NT 6.0 and
// later the AppID's launch and access permissions that let a low-integrity browser start
// the elevated twin. Unregistering also deletes the run wizard the update wizard keeps in
// the user's application data.
#pragma once

#include <windows.h>

// The script's and the type library's result; the permissions never change it.
HRESULT RegisterStarter();
// The script's and the type library's result; deleting the run wizard never changes it.
HRESULT UnregisterStarter();
