// Which page addresses the site lock lets drive the control, for a list like a portal's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page_origin.h"
#include "portal_config.h"

namespace {

// Parses a rule list for a test; a refused list is a non-fatal failure that names the text, and
// the test goes on with whatever the parser left in rules.
std::vector<PageOriginRule> Rules(const std::string& text) {
  std::vector<PageOriginRule> rules;
  EXPECT_TRUE(ParsePageOriginRules(text, &rules)) << text;
  return rules;
}

struct AddressCase {
  const char* address;
  bool allowed;
};

TEST(PageOrigin, MatchesTheDomainAndItsSubdomainsOnly) {
  // The list separates its rules both with a space and with a semicolon, so the parse must accept
  // both; the third rule's *. form matches subdomains of games.example but not games.example
  // itself.
  const std::vector<PageOriginRule> rules = Rules("https://portal.example http://www.old.example;https://*.games.example");
  const AddressCase cases[] = {
      {"https://portal.example/", true},
      {"https://portal.example", true},
      {"https://www.portal.example/game/start.html?id=1#top", true},
      {"https://a.b.portal.example/", true},
      {"https://WWW.Portal.EXAMPLE/", true},
      {"HTTPS://www.portal.example/", true},
      {"https://www.portal.example./", true},
      {"https://www.portal.example:8443/", true},
      {"https://user:pw@www.portal.example/", true},
      {"https://evil.test@www.portal.example/", true},  // the host is the portal's
      {"http://www.old.example/", true},
      {"http://cdn.www.old.example/", true},
      {"https://play.games.example/", true},
      // Look-alikes and other hosts.
      {"https://myportal.example/", false},
      {"https://portal.example.evil.test/", false},
      {"https://portal-example.test/", false},
      {"https://www.portal.example.evil.test:443/", false},
      {"https://www.portal.example@evil.test/", false},
      {"https://www.portal.example:pw@evil.test/", false},
      {"https://evil.test\\@www.portal.example/", false},
      {"https://evil.test#@www.portal.example/", false},
      {"https://evil.test?@www.portal.example/", false},
      {"https://www%2Eportal.example/", false},
      {"https://www.portal.example../", false},
      {"https://.portal.example/", false},
      {"https://www..portal.example/", false},
      {"https://www.portal.example:80x/", false},
      {"https://[::1]/", false},
      {"https://www.portal.example\t.evil.test/", false},
      // Scheme rules: http only where the list says so; *. excludes the domain itself.
      {"http://portal.example/", false},
      {"https://www.old.example/", false},
      {"http://old.example/", false},
      {"https://games.example/", false},
      {"ftp://portal.example/", false},
      // Addresses without a host name.
      {"file:///C:/pages/start.html", false},
      {"file://portal.example/start.html", false},
      {"about:blank", false},
      {"javascript:alert(1)", false},
      {"https:portal.example", false},
      {"https:\\\\portal.example\\", false},
      {"//portal.example/", false},
      {"", false},
      {"https://", false},
      {"https://:443/", false},
  };
  for (const AddressCase& c : cases) {
    EXPECT_EQ(IsPageAllowed(c.address, rules), c.allowed) << c.address;
  }
}

TEST(PageOrigin, AMalformedListAllowsNothing) {
  const char* const lists[] = {
      "portal.example", "https://", "https://portal.example https//x.example", "https://*.",
      "https://portal..example", "https://por tal.example/x", "1https://portal.example", "https://portal.example/path",
  };
  for (const char* list : lists) {
    // Starting with one element lets the next check show that a refused list leaves the output
    // empty rather than keeping old contents.
    std::vector<PageOriginRule> rules(1);
    EXPECT_FALSE(ParsePageOriginRules(list, &rules)) << list;
    EXPECT_TRUE(rules.empty()) << list;
  }
  // An empty list parses, yet it allows no address at all.
  std::vector<PageOriginRule> rules;
  EXPECT_TRUE(ParsePageOriginRules("", &rules));
  EXPECT_FALSE(IsPageAllowed("https://portal.example/", rules));
}

TEST(PageOrigin, TheBuiltInListAllowsThePortalsWebAddress) {
  std::vector<PageOriginRule> rules;
  // ASSERT stops here on a refused built-in list, so the check below never runs against an empty
  // rule set; a path is appended to the web address before checking it.
  ASSERT_TRUE(ParsePageOriginRules(kPortalPageOrigins, &rules)) << kPortalPageOrigins;
  EXPECT_TRUE(IsPageAllowed(std::string(kPortalWebUrl) + "/game/start.html", rules)) << kPortalWebUrl;
}

}  // namespace
