#include <gtest/gtest.h>

#include <string>

#include "portal_config.h"
#include "portal_urls.h"

namespace {

const std::string kPatchBase = kPortalPatchBaseUrl;
const std::string kCdnBase = kPortalCdnCommonBaseUrl;
const std::string kTestBase = kPortalTestServerBaseUrl;
const std::string kSuffix = kPortalDomainSuffixes[0];  // ".portal.example" style, leading dot
const std::string kBareDomain = kSuffix.substr(1);

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

TEST(PortalUrlsTest, ScriptUrlMustStartWithTheFirstPatchServer) {
  EXPECT_EQ(CheckScriptUrl(kPatchBase + "game/avatar.htm"), 0);
  EXPECT_EQ(CheckScriptUrl(Upper(kPatchBase) + "game/avatar.htm"), 0);
  EXPECT_EQ(CheckScriptUrl(kPatchBase), 0);
  EXPECT_EQ(CheckScriptUrl(kPatchBase.substr(0, kPatchBase.size() - 1)), UR_INVALID_URL);  // shorter
  EXPECT_EQ(CheckScriptUrl(""), UR_INVALID_URL);
  // Another port, or the host as user information in front of another host.
  std::string other_port = kPatchBase;
  other_port.replace(other_port.find(":30109"), 6, ":30110");
  EXPECT_EQ(CheckScriptUrl(other_port + "a.htm"), UR_INVALID_URL);
  EXPECT_EQ(CheckScriptUrl("http://evil.test/" + kPatchBase), UR_INVALID_URL);
}

TEST(PortalUrlsTest, UpdateUrlHostMustEndInAPortalDomain) {
  const struct {
    std::string url;
    UpdateResult result;
  } cases[] = {
      {"http://www" + kSuffix + "/update/", UR_SUCCESS},
      {"https://a.b" + Upper(kSuffix) + ":8080/x?y#z", UR_SUCCESS},
      {"http://user:pw@www" + kSuffix + "/", UR_SUCCESS},
      {std::string("http://www") + kPortalDomainSuffixes[1] + "/", UR_SUCCESS},
      {std::string("http://www") + kPortalDomainSuffixes[2], UR_SUCCESS},
      {"http://" + kBareDomain + "/", UR_INVALID_URL},                  // bare domain
      {"http://a" + kSuffix + kSuffix + "/", UR_INVALID_URL},           // suffix twice
      {"http://www" + kSuffix + ".evil.test/", UR_INVALID_URL},         // suffix inside
      {"http://evil" + kBareDomain + "/", UR_INVALID_URL},              // no dot before
      {"http://www" + kSuffix + "@evil.test/", UR_INVALID_URL},         // user information
      {"http://evil.test\\www" + kSuffix + "/", UR_INVALID_URL},        // backslash ends the host
      {"http://evil.test?www" + kSuffix, UR_INVALID_URL},
      {"www" + kSuffix, UR_INVALID_URL},                                // no scheme
      {"", UR_INVALID_URL},
      {"http:///path", UR_INVALID_URL},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckUpdateUrl(c.url), c.result) << c.url;
}

TEST(PortalUrlsTest, WizardUrlMustComeFromTheDeliveryNetworkOrTheTestServer) {
  EXPECT_EQ(CheckWizardUrl(kCdnBase + "ZVWizard24.zip"), 0);
  EXPECT_EQ(CheckWizardUrl(Upper(kCdnBase) + "a/b.zip"), 0);
  EXPECT_EQ(CheckWizardUrl(kTestBase + "w.zip"), 0);
  EXPECT_EQ(CheckWizardUrl(kCdnBase.substr(0, kCdnBase.size() - 1)), UR_INVALID_URL);
  EXPECT_EQ(CheckWizardUrl(kPatchBase + "w.zip"), UR_INVALID_URL);
  EXPECT_EQ(CheckWizardUrl("http://evil.test/Common/w.zip"), UR_INVALID_URL);
  EXPECT_EQ(CheckWizardUrl(""), UR_INVALID_URL);
}

TEST(PortalUrlsTest, HostExtraction) {
  const struct {
    const char* url;
    const char* host;  // null: refused
  } cases[] = {
      {"http://a.b:80/c", "a.b"},   {"ftp://u@h/", "h"},         {"x+y://h", "h"},
      {"http://[::1]:8/", "[::1]"}, {"http://a@b@c/", "c"},      {"http://:80/", nullptr},
      {"1http://h/", nullptr},      {"http:/h", nullptr},        {"http//h", nullptr},
      {"http://[::1/", nullptr},
  };
  for (const auto& c : cases) {
    std::string host;
    EXPECT_EQ(ExtractUrlHost(c.url, &host), c.host != nullptr) << c.url;
    if (c.host != nullptr) {
      EXPECT_EQ(host, c.host) << c.url;
    }
  }
}

}  // namespace
