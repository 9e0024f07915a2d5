// Which web pages may drive the starter control: the portal's list of page origins, and the
// check of a page's address against it. Platform-free.
//
// Security: the address comes from the browser hosting the control and describes a page that
// may be hostile. Anything that does not read as a plain http(s)-style address with a host
// name is refused; user information, ports, letter case and one trailing dot of the host never
// widen a match.
#pragma once

#include <string>
#include <vector>

// One entry of the list, written "scheme://domain" or "scheme://*.domain". The first form
// allows the domain itself and every subdomain of it; the second its subdomains only.
struct PageOriginRule {
  std::string scheme;  // lower case
  std::string domain;  // lower case, without a trailing dot
  bool subdomains_only = false;
};

// Reads a list of rules separated by spaces, commas or semicolons. False (and rules left
// empty) when any entry is malformed, so that a mistyped list never half-applies.
bool ParsePageOriginRules(const std::string& text, std::vector<PageOriginRule>* rules);

// The scheme and host of a page's address, both in lower case, the host without user
// information, port and trailing dot. False for an address without a host name (file:,
// about:, javascript:, an empty text), with characters outside printable ASCII in its scheme
// or authority, with an IP-literal in brackets, a malformed port or an empty host label.
bool ReadPageOrigin(const std::string& address, std::string* scheme, std::string* host);

// True when the address's scheme and host match a rule.
bool IsPageAllowed(const std::string& address, const std::vector<PageOriginRule>& rules);
