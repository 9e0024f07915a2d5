#include "page_origin.h"

#include <cstddef>

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Letters, digits, '+', '-' and '.', after a leading letter.
bool ReadScheme(const std::string& text, std::string* scheme) {
  if (text.empty() || !IsAlpha(text[0])) return false;
  scheme->clear();
  for (char c : text) {
    if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.') return false;
    scheme->push_back(Lower(c));
  }
  return true;
}

// A host name in lower case: dot-separated labels of letters, digits, '-' and '_', none
// empty; one trailing dot (the root) is dropped.
bool ReadHostName(std::string text, std::string* host) {
  if (!text.empty() && text.back() == '.') text.pop_back();
  if (text.empty()) return false;
  host->clear();
  bool label_empty = true;
  for (char c : text) {
    if (c == '.') {
      if (label_empty) return false;
      label_empty = true;
    } else if (IsAlpha(c) || IsDigit(c) || c == '-' || c == '_') {
      label_empty = false;
    } else {
      return false;
    }
    host->push_back(Lower(c));
  }
  return !label_empty;
}

bool DomainMatches(const std::string& host, const PageOriginRule& rule) {
  if (host.size() > rule.domain.size()) {
    const size_t dot = host.size() - rule.domain.size() - 1;
    return host[dot] == '.' && host.compare(dot + 1, std::string::npos, rule.domain) == 0;
  }
  return !rule.subdomains_only && host == rule.domain;
}

bool ParseRule(const std::string& entry, PageOriginRule* rule) {
  const size_t separator = entry.find("://");
  if (separator == std::string::npos || !ReadScheme(entry.substr(0, separator), &rule->scheme)) return false;
  std::string domain = entry.substr(separator + 3);
  rule->subdomains_only = domain.compare(0, 2, "*.") == 0;
  if (rule->subdomains_only) domain.erase(0, 2);
  return ReadHostName(domain, &rule->domain);
}

}  // namespace

bool ParsePageOriginRules(const std::string& text, std::vector<PageOriginRule>* rules) {
  rules->clear();
  std::vector<PageOriginRule> read;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find_first_of(" ,;\t\r\n", at);
    const std::string entry = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    if (entry.empty()) continue;
    PageOriginRule rule;
    if (!ParseRule(entry, &rule)) return false;
    read.push_back(rule);
  }
  *rules = read;
  return true;
}

bool ReadPageOrigin(const std::string& address, std::string* scheme, std::string* host) {
  const size_t colon = address.find(':');
  if (colon == std::string::npos || !ReadScheme(address.substr(0, colon), scheme)) return false;
  if (address.compare(colon + 1, 2, "//") != 0) return false;  // about:, javascript:, mailto:...
  const size_t start = colon + 3;
  // Browsers end the authority at a backslash too; so does this check.
  const size_t end = address.find_first_of("/?#\\", start);
  std::string authority = address.substr(start, end == std::string::npos ? std::string::npos : end - start);
  for (char c : authority) {
    if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F) return false;
  }
  const size_t at_sign = authority.rfind('@');
  if (at_sign != std::string::npos) authority.erase(0, at_sign + 1);
  if (!authority.empty() && authority[0] == '[') return false;
  const size_t port = authority.find(':');
  if (port != std::string::npos) {
    for (size_t i = port + 1; i < authority.size(); ++i) {
      if (!IsDigit(authority[i])) return false;
    }
    authority.erase(port);
  }
  return ReadHostName(authority, host);
}

bool IsPageAllowed(const std::string& address, const std::vector<PageOriginRule>& rules) {
  std::string scheme, host;
  if (!ReadPageOrigin(address, &scheme, &host)) return false;
  for (const PageOriginRule& rule : rules) {
    if (rule.scheme == scheme && DomainMatches(host, rule)) return true;
  }
  return false;
}
