// The address checks of the update wizard: which script, update and run wizard URLs it
// accepts, against the portal's names (portal_config.h). Prefixes are compared over the
// whole configured base, without regard to the case of ASCII letters.
#pragma once

#include <string>

#include "update_result.h"

// The script URL must start with the first patch server's base URL. 0 or 2002 (INVALID_URL).
UpdateResult CheckScriptUrl(const std::string& script_url);

// The update URL's host must end with one of the portal's domain suffixes, and the first
// place where that suffix occurs in the host must be its end (so a bare domain without the
// suffix's leading dot, and a host holding the suffix twice, are refused). 0 or 2002.
UpdateResult CheckUpdateUrl(const std::string& update_url);

// The run wizard's archive must come from the internal test server or from the delivery
// network's common folder. 0 or 2002.
UpdateResult CheckWizardUrl(const std::string& wizard_url);

// The host of "scheme://[user[:password]@]host[:port][/...]": false when the URL has no
// scheme, no "//" or an empty host. The host ends at '/', '\\', '?' or '#'; user information
// (up to the last '@' before that) and a port are removed, and an IPv6 host keeps its
// brackets.
bool ExtractUrlHost(const std::string& url, std::string* host);

// True when text starts with prefix, ignoring the case of ASCII letters.
bool StartsWithNoCase(const std::string& text, const char* prefix);
