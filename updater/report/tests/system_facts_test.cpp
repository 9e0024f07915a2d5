// The facts of the system description as read from the system and the registry (Windows).
#include "system_facts.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "update_values.h"
#include "win32/scoped_handle.h"

namespace {

// A scratch key under the current user that stands in for the local-machine root.
class ScratchRoot {
 public:
  ScratchRoot() : path_("Software\\zvkit-tests\\report-" + std::to_string(GetCurrentProcessId())) {
    DeleteKeyTree(path_);
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, root_.Receive(),
                              nullptr),
              ERROR_SUCCESS);
  }
  ~ScratchRoot() {
    root_.Close();
    DeleteKeyTree(path_);
  }

  HKEY Get() const { return root_.Get(); }

  void AddKey(const char* path) {
    CScopedRegKey key;
    EXPECT_EQ(RegCreateKeyExA(root_.Get(), path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.Receive(), nullptr),
              ERROR_SUCCESS);
  }
  // Stores data as the value name under the version key, exactly as given (no terminator
  // is added).
  void SetVersionValue(const char* name, DWORD type, const std::string& data) {
    CScopedRegKey key;
    ASSERT_EQ(RegCreateKeyExA(root_.Get(), kVersionKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.Receive(), nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key.Get(), name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                             static_cast<DWORD>(data.size())),
              ERROR_SUCCESS);
  }

  static constexpr const char* kVersionKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";

 private:
  // Deletes a key with its subkeys, deepest first (RegDeleteTree needs Vista).
  static void DeleteKeyTree(const std::string& path) {
    CScopedRegKey key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ALL_ACCESS, key.Receive()) != ERROR_SUCCESS) return;
    char name[256];
    DWORD length = sizeof(name);
    while (RegEnumKeyExA(key.Get(), 0, name, &length, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS) {
      DeleteKeyTree(path + "\\" + name);
      length = sizeof(name);
    }
    key.Close();
    RegDeleteKeyA(HKEY_CURRENT_USER, path.c_str());
  }

  std::string path_;
  CScopedRegKey root_;
};

ZVSystemFacts Version(uint32_t major, uint32_t minor) {
  ZVSystemFacts facts;
  facts.major = major;
  facts.minor = minor;
  return facts;
}

std::string Terminated(const std::string& text) { return std::string(text.c_str(), text.size() + 1); }

TEST(SystemFacts, VersionTextsAreReadOnlyAfter61AndBitnessFromTheWow64Key) {
  ScratchRoot root;
  root.SetVersionValue("ProductName", REG_SZ, Terminated("Windows 10 Pro"));
  root.SetVersionValue("CurrentVersion", REG_SZ, Terminated("6.3"));
  root.SetVersionValue("BuildLab", REG_SZ, Terminated("19041.vb_release.191206-1406"));

  ZVSystemFacts old_system = Version(6, 1);
  ReadRegistryFacts(root.Get(), &old_system);
  EXPECT_FALSE(old_system.product_name || old_system.current_version || old_system.build_lab);
  EXPECT_FALSE(old_system.is_64bit);

  root.AddKey("SOFTWARE\\Wow6432Node");
  ZVSystemFacts new_system = Version(6, 2);
  ReadRegistryFacts(root.Get(), &new_system);
  EXPECT_EQ(new_system.product_name, std::optional<std::string>("Windows 10 Pro"));
  EXPECT_EQ(new_system.current_version, std::optional<std::string>("6.3"));
  EXPECT_EQ(new_system.build_lab, std::optional<std::string>("19041.vb_release.191206-1406"));
  EXPECT_TRUE(new_system.is_64bit);
}

TEST(SystemFacts, OnlyShortStringValuesAreTaken) {
  const std::string korean = "\xC0\xA9\xB5\xB5\xBF\xEC";  // CP949 text
  const struct {
    const char* what;
    DWORD type;
    std::string data;
    std::optional<std::string> read;
  } cases[] = {
      {"127 characters fit", REG_SZ, Terminated(std::string(127, 'p')), std::string(127, 'p')},
      {"longer than the buffer", REG_SZ, Terminated(std::string(200, 'p')), std::nullopt},
      {"stored without a terminator", REG_SZ, "Windows 8", "Windows 8"},
      {"a zero inside ends the text", REG_SZ, std::string("ab\0cd\0", 6), "ab"},
      {"empty", REG_SZ, std::string(1, '\0'), ""},
      {"Korean text", REG_SZ, Terminated(korean), korean},
      {"a number", REG_DWORD, std::string("\x08\0\0\0", 4), std::nullopt},
      {"an expandable string", REG_EXPAND_SZ, Terminated("%SystemRoot%"), std::nullopt},
      {"binary", REG_BINARY, "Windows", std::nullopt},
  };
  for (const auto& c : cases) {
    if (c.what == std::string("Korean text") && GetACP() != 949) continue;  // needs the Korean code page
    ScratchRoot root;
    root.SetVersionValue("ProductName", c.type, c.data);
    ZVSystemFacts facts = Version(10, 0);
    ReadRegistryFacts(root.Get(), &facts);
    EXPECT_EQ(facts.product_name, c.read) << c.what;
    EXPECT_FALSE(facts.current_version) << c.what;
  }
}

TEST(SystemFacts, DescribesThisSystem) {
  ResetUpdateValuesForTesting();
  GetUpdateValues().browser_name = "IE 8.0";
  OSVERSIONINFOA version = {};
  version.dwOSVersionInfoSize = sizeof(version);
  ASSERT_TRUE(GetVersionExA(&version));
  const std::string text = DescribeSystem(7);
  EXPECT_LE(text.size(), kMaxSystemDescriptionLength);
  const std::string tail = " , Browser:IE 8.0 , Avatar Ver:7";
  ASSERT_GE(text.size(), tail.size()) << text;
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  if (!UsesRegistryVersionTexts(version.dwMajorVersion, version.dwMinorVersion)) {
    // Wine's default: the system's own numbers.
    const std::string head = "Windows " + std::to_string(version.dwMajorVersion) + "." +
                             std::to_string(version.dwMinorVersion) + "." + std::to_string(version.dwBuildNumber) +
                             "_" + version.szCSDVersion + "(";
    EXPECT_EQ(text.compare(0, head.size(), head), 0) << text;
  }
  ResetUpdateValuesForTesting();
}

}  // namespace
