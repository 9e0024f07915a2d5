// The texts of the portal's log-in cookies as the update wizard plants them:
// "<name>=<value>; path=/; domain=<cookie domain>".
#pragma once

#include <string>

// Builds the cookie text into *out. False, with nothing built, when the value could smuggle
// attributes or header lines into the cookie store: a ';', ',' or control character. Such
// values never come from the portal, whose log-in tokens are plain text.
bool BuildPortalCookie(const char* name, const char* value, const char* domain, std::string* out);
