// The registration script and the registrar: the starter's own script written into and
// taken out of a fake registry, the removal rules next to foreign content, failures, and the
// script reader's refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fake_registry.h"
#include "registrar.h"
#include "registration_expectations.h"
#include "registration_tree.inc"
#include "registry_script.h"

using zvstartertest::ExpectedRegistration;
using zvstartertest::kAppIdKey;
using zvstartertest::kClassKey;

namespace {

// The module path written wherever the script says %MODULE%; its spaces and backslashes must be
// copied as they are, and ExpectedRegistration builds its expected values from the same string.
constexpr char kModule[] = "C:\\Program Files\\Zarvo\\ZVStarter26.dll";

// Reads the built-in registration tree; a refusal fails the calling test with the reader's
// message, and the test goes on with whatever the reader left.
std::vector<RegistryKeySpec> StarterScript() {
  std::vector<RegistryKeySpec> keys;
  std::string error;
  EXPECT_TRUE(ParseRegistryScript(kRegistrationTree, &keys, &error)) << error;
  return keys;
}

std::vector<std::string> Sorted(std::vector<std::string> lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

std::vector<std::string> Plus(std::vector<std::string> lines, const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return Sorted(lines);
}

}  // namespace

// AppID, CLSID and CLSID\\Component Categories are created on the way to the owned keys but are
// not in ExpectedRegistration; they are the only lines left after unregistering. Registering twice
// gives the same dump, and a second Unregister with nothing to remove still returns 0.
TEST(RegistrarTest, StarterScriptWritesExactlyItsTreeAndUnregisteringLeavesTheKeptKeys) {
  CFakeRegistry registry;
  CRegistrar registrar(registry, kModule);
  const std::vector<RegistryKeySpec> script = StarterScript();

  ASSERT_EQ(registrar.Register(script), 0);
  EXPECT_EQ(registry.Dump(), Plus(ExpectedRegistration(kModule), {"AppID", "CLSID", "CLSID\\Component Categories"}));

  ASSERT_EQ(registrar.Register(script), 0) << "registering again";
  EXPECT_EQ(registry.Dump(), Plus(ExpectedRegistration(kModule), {"AppID", "CLSID", "CLSID\\Component Categories"}));

  ASSERT_EQ(registrar.Unregister(script), 0);
  EXPECT_EQ(registry.Dump(), Sorted({"AppID", "CLSID", "CLSID\\Component Categories"}));
  ASSERT_EQ(registrar.Unregister(script), 0) << "nothing left to remove is no failure";
}

TEST(RegistrarTest, RulesSpareForeignContentAndReplaceStaleContent) {
  CFakeRegistry registry;
  // Another server's entries, a value someone added to one of ours, and a stale class key.
  ASSERT_EQ(registry.CreateKey("AppID\\{other}"), 0);
  // A foreign subkey under one of the script's category keys: that category key must survive
  // unregistering because of it.
  ASSERT_EQ(registry.CreateKey("CLSID\\Component Categories\\{7DD95801-9882-11CF-9FA9-00AA006C42C4}\\409"), 0);
  // The version-independent ProgID key already exists with a value the script never writes; after
  // unregistering, the key and Added stay, but its default value and CLSID subkey are gone.
  ASSERT_EQ(registry.CreateKey("ZVStarter.ZarvoStarter26"), 0);
  ASSERT_EQ(registry.SetString("ZVStarter.ZarvoStarter26", "Added", "x"), 0);
  // Stale subkeys under the class key; Register removes both, so the class key is replaced rather
  // than merged into.
  ASSERT_EQ(registry.CreateKey(std::string(kClassKey) + "\\LocalServer32"), 0);
  ASSERT_EQ(registry.CreateKey(std::string(kClassKey) + "\\Programmable\\Stale"), 0);

  CRegistrar registrar(registry, kModule);
  const std::vector<RegistryKeySpec> script = StarterScript();
  ASSERT_EQ(registrar.Register(script), 0);
  const std::vector<std::string> after = registry.Dump();
  EXPECT_EQ(std::count(after.begin(), after.end(), std::string(kClassKey) + "\\LocalServer32"), 0)
      << "a replaced key loses what it held";
  EXPECT_EQ(std::count(after.begin(), after.end(), std::string(kClassKey) + "\\Programmable\\Stale"), 0);

  ASSERT_EQ(registrar.Unregister(script), 0);
  EXPECT_EQ(registry.Dump(), Sorted({
                                 "AppID",
                                 "AppID\\{other}",
                                 "CLSID",
                                 "CLSID\\Component Categories",
                                 "CLSID\\Component Categories\\{7DD95801-9882-11CF-9FA9-00AA006C42C4}",
                                 "CLSID\\Component Categories\\{7DD95801-9882-11CF-9FA9-00AA006C42C4}\\409",
                                 "ZVStarter.ZarvoStarter26",
                                 "ZVStarter.ZarvoStarter26|Added=s:x",
                             }))
      << "keys with something else in them stay, without the script's own values";
}

TEST(RegistrarTest, ExpandsEveryModuleVariableAndNothingElse) {
  CFakeRegistry registry;
  CRegistrar registrar(registry, "C:\\a b\\m.dll");
  // Every %MODULE% is replaced, even one directly after '@'; the match is exact, so %module% and
  // an unterminated %MODULE stay, and a lone '%' is left as it is.
  EXPECT_EQ(registrar.Expand("@%MODULE%,-101 %MODULE%"), "@C:\\a b\\m.dll,-101 C:\\a b\\m.dll");
  EXPECT_EQ(registrar.Expand("100% %module% %MODULE"), "100% %module% %MODULE");
}

TEST(RegistrarTest, RegisteringStopsAtTheFirstFailureAndUnregisteringGoesOn) {
  const std::vector<RegistryKeySpec> script = StarterScript();
  {
    CFakeRegistry registry;
    // The fake's call line for a value is "SetString <path>|<name>"; the last recorded call equals
    // the prefix itself, so the failing one is the SetString with an empty name on the versioned
    // ProgID key, and Register returns its status 1234 without any further call.
    registry.FailCall("SetString ZVStarter.ZarvoStarter.26|", 1234);
    CRegistrar registrar(registry, kModule);
    EXPECT_EQ(registrar.Register(script), 1234);
    EXPECT_EQ(registry.calls().back(), "SetString ZVStarter.ZarvoStarter.26|") << "nothing after the failure";
  }
  {
    CFakeRegistry registry;
    CRegistrar registrar(registry, kModule);
    ASSERT_EQ(registrar.Register(script), 0);
    // Removing the AppID key fails with 5; Unregister returns that status yet goes on, so the
    // AppID key stays while the class key is gone.
    registry.FailCall("DeleteEmptyKey " + std::string(kAppIdKey), 5);
    EXPECT_EQ(registrar.Unregister(script), 5);
    const std::vector<std::string> left = registry.Dump();
    EXPECT_EQ(std::count(left.begin(), left.end(), kAppIdKey), 1);
    EXPECT_EQ(std::count(left.begin(), left.end(), kClassKey), 0) << "the keys after the failure still go";
  }
}

TEST(RegistryScriptTest, ReadsRulesDefaultsValuesAndQuotedNames) {
  std::vector<RegistryKeySpec> keys;
  std::string error;
  // One script shows the grammar: '#' comments to the line's end, a doubled quote inside a text, a
  // quoted name holding spaces and braces, a bare name with '-' and '.', the largest dword and an
  // empty text.
  ASSERT_TRUE(
      ParseRegistryScript("# comment\n"
                          "keep Top = \"say \"\"hi\"\"\" {\n"
                          "  replace \"a b{}\" { val N = dword 4294967295 }  # trailing\n"
                          "  plain-key.1\n"
                          "  val \"a value\" = \"\"\n"
                          "}\n",
                          &keys, &error))
      << error;
  // Subkeys and values are kept in separate lists, each in script order, so plain-key.1 is the
  // second subkey though a value follows it.
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].rule, RegistryKeyRule::kKeep);
  EXPECT_EQ(keys[0].default_text, "say \"hi\"");
  ASSERT_EQ(keys[0].subkeys.size(), 2u);
  EXPECT_EQ(keys[0].subkeys[0].name, "a b{}");
  EXPECT_EQ(keys[0].subkeys[0].rule, RegistryKeyRule::kReplace);
  ASSERT_EQ(keys[0].subkeys[0].values.size(), 1u);
  EXPECT_TRUE(keys[0].subkeys[0].values[0].is_dword);
  EXPECT_EQ(keys[0].subkeys[0].values[0].number, 4294967295u);
  EXPECT_EQ(keys[0].subkeys[1].name, "plain-key.1");
  EXPECT_FALSE(keys[0].subkeys[1].has_default);
  ASSERT_EQ(keys[0].values.size(), 1u);
  EXPECT_EQ(keys[0].values[0].name, "a value");
  EXPECT_FALSE(keys[0].values[0].is_dword);
  EXPECT_EQ(keys[0].values[0].text, "");

  // The same vector is passed again: a script with only a comment must leave it empty, so the
  // reader replaces its previous content.
  EXPECT_TRUE(ParseRegistryScript("  # nothing\n", &keys, &error));
  EXPECT_TRUE(keys.empty());
}

TEST(RegistryScriptTest, RefusesMalformedScriptsWithTheirLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  // An unclosed '{' is reported on the line after the last newline, where the text ends; a dword
  // must be plain decimal up to 4294967295, so -1, 4294967296 and 0x10 get the same message.
  const Case cases[] = {
      {"A {\n B\n", "line 3: a '{' is not closed"},
      {"A }", "line 1: a '}' closes nothing"},
      {"val X = \"1\"", "line 1: a value outside a key's block"},
      {"A {\n val X \"1\" }", "line 2: a value needs '='"},
      {"A { val X = }", "line 1: a value needs a text or a dword"},
      {"A { val X = dword -1 }", "line 1: a dword needs a decimal number"},
      {"A { val X = dword 4294967296 }", "line 1: a dword needs a decimal number"},
      {"A { val X = dword 0x10 }", "line 1: a dword needs a decimal number"},
      {"A = B", "line 1: a default value needs a text"},
      {"A = \"open\n\"", "line 1: a text without its closing quote"},
      {"\"\"", "line 1: a name is empty"},
      {"A { val \"\" = \"x\" }", "line 1: a name is empty"},
      {"\"a\\b\"", "line 1: a key name holds a backslash"},
      {"keep", "line 1: a name is missing"},
      {"A ; B", "line 1: an unexpected character ';'"},
  };
  for (const Case& c : cases) {
    std::vector<RegistryKeySpec> keys;
    std::string error;
    EXPECT_FALSE(ParseRegistryScript(c.text, &keys, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }

  // Forty nested blocks on one line pass the reader's depth limit, and the depth error is what it
  // reports, not the unclosed braces.
  std::string deep;
  for (int i = 0; i < 40; ++i) deep += "K {";
  std::vector<RegistryKeySpec> keys;
  std::string error;
  EXPECT_FALSE(ParseRegistryScript(deep, &keys, &error));
  EXPECT_EQ(error, "line 1: keys nest too deep");
}
