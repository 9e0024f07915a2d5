// What the update wizard learns from and leaves in its surroundings at start-up: the portal's
// log-in cookies in the system's cookie store, and the browser that started it.
#pragma once

#include <string>

// Sets "SSOValidate" = auth, "zarvo" = data and "CPUInfo" = cp (each only when given) for the
// portal's web address and cookie domain. Always returns 1; a refused cookie is traced.
int SetPortalCookies(const char* auth, const char* data, const char* cp);

// The parent program's name and file version ("browser 10.0.1"), or "IE " with the built-in
// browser's version when the parent is the system's surrogate host or cannot be examined.
std::string DetectBrowserName();
