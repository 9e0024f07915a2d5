// The run wizard's version comparison and the browser name handed over to it.
#include <gtest/gtest.h>

#include "browser_name.h"
#include "wizard_version.h"

namespace {

TEST(WizardVersionTest, ScriptVersionMeetsTheResourceText) {
  const struct {
    const char* script;
    const char* file;
    bool match;
  } cases[] = {
      {"1.0.2.3", "1, 0, 2, 3", true},  {" 1 . 0.2.3 ", "1,0,2,3", true}, {"1.0.2.3", "1, 0, 2, 4", false},
      {"1.0.2.3", "1.0.2.3", false},    // the resource text must use commas
      {"1.0.2b", "1, 0, 2B", true},     {"1.0.2.3", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WizardVersionsMatch(c.script, c.file), c.match) << c.script << " / " << c.file;
  }
  EXPECT_EQ(NormaliseScriptWizardVersion(" 1. 0.2 .3"), "1,0,2,3");
}

TEST(BrowserNameTest, ParentProgramNameAndVersion) {
  EXPECT_EQ(FormatBrowserName("c:\\program files\\browser\\browser.exe", "10.0.1"), "browser 10.0.1");
  EXPECT_EQ(FormatBrowserName("c:/a.b/run.me.exe", "1"), "run.me 1");
  EXPECT_EQ(FormatBrowserName("noext", ""), "noext ");
  // "\xB8\x5C" is one double-byte character whose trail byte is a backslash.
  EXPECT_EQ(FormatBrowserName("c:\\x\\\xB8\x5C" "b.exe", "2"), "\xB8\x5C" "b 2");
  EXPECT_EQ(FormatBuiltInBrowserName("11.0.9600"), "IE 11.0.9600");
  EXPECT_EQ(FormatBuiltInBrowserName(""), "IE ");
}

TEST(BrowserNameTest, SurrogateHostIsFoundInAnyCase) {
  EXPECT_TRUE(IsSurrogateHostPath("C:\\Windows\\System32\\DllHost.exe"));
  EXPECT_TRUE(IsSurrogateHostPath("c:\\tests\\dllhost\\launcher.exe"));
  EXPECT_FALSE(IsSurrogateHostPath("c:\\browser\\browser.exe"));
  // Lower-casing leaves double-byte characters alone: "\x82\x44" must not become "\x82\x64".
  EXPECT_EQ(LowerCasePath("A\x82\x44" "B"), "a\x82\x44" "b");
}

}  // namespace

#include "portal_cookie_text.h"

namespace {

TEST(PortalCookieTest, ValuesCannotAddAttributesOrLines) {
  std::string cookie;
  ASSERT_TRUE(BuildPortalCookie("SSOValidate", "a1b2=c+/==", ".p.example", &cookie));
  EXPECT_EQ(cookie, "SSOValidate=a1b2=c+/==; path=/; domain=.p.example");
  ASSERT_TRUE(BuildPortalCookie("zarvo", "", ".p.example", &cookie));
  EXPECT_EQ(cookie, "zarvo=; path=/; domain=.p.example");
  for (const char* bad : {"x; domain=.evil.test", "x\r\nSet-Cookie: y=1", "a,b", "tab\there", "del\x7f"}) {
    cookie = "unchanged";
    EXPECT_FALSE(BuildPortalCookie("zarvo", bad, ".p.example", &cookie)) << bad;
    EXPECT_EQ(cookie, "unchanged");
  }
}

}  // namespace
