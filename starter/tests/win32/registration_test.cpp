// regsvr32 on ZVStarter26.dll: the registry holds exactly the script's tree, the type
// library and (on NT 6.0 and later only) the AppID's permissions; unregistering takes away
// what the rules say, keeps the kept keys and deletes the run wizard.
#include <gtest/gtest.h>

#include <windows.h>
#include <sddl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "registration_expectations.h"
#include "starter_test_support.h"
#include "wizard_bench.h"

namespace zvstartertest {
namespace {

constexpr char kTypeLibraryKey[] = "TypeLib\\{6C3E9A43-2F7B-4D18-9E05-B1A47C2D8F63}";
constexpr char kInterfaceKey[] = "Interface\\{6C3E9A42-2F7B-4D18-9E05-B1A47C2D8F63}";
// Written as SDDL strings; PermissionLine converts them into the binary form the registry values
// must hold.
constexpr char kLaunchDescriptor[] = "O:BAG:BAD:(A;;0xb;;;WD)S:(ML;;NX;;;LW)";
constexpr char kAccessDescriptor[] = "O:BAG:BAD:(A;;0x3;;;IU)(A;;0x3;;;SY)";

// Lower-case, two digits per byte, high nibble first; for example, bytes 0x0b 0xa0 give "0ba0".
std::string Hex(const BYTE* bytes, DWORD size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (DWORD i = 0; i < size; ++i) {
    hex += kDigits[bytes[i] >> 4];
    hex += kDigits[bytes[i] & 15];
  }
  return hex;
}

// One value as the expectations write it.
std::string ValueLine(const std::string& path, const std::wstring& name, DWORD type, const BYTE* data, DWORD size) {
  // An empty value name is written as "@", so a key's default string reads as "path|@=s:text".
  std::string line = path + "|" + (name.empty() ? "@" : zve2e::Narrow(name)) + "=";
  if (type == REG_SZ) {
    // The size is in bytes, so it is divided by the wide-character size. Trailing NULs are dropped
    // because REG_SZ data usually includes its terminator.
    std::wstring text(reinterpret_cast<const wchar_t*>(data), size / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    return line + "s:" + zve2e::Narrow(text);
  }
  // The value is read as a number only when it is exactly four bytes. Other types fall through to
  // "type<N>:" followed by hex.
  if (type == REG_DWORD && size == sizeof(DWORD))
    return line + "d:" + std::to_string(*reinterpret_cast<const DWORD*>(data));
  if (type == REG_BINARY) return line + "b:" + Hex(data, size);
  return line + "type" + std::to_string(type) + ":" + Hex(data, size);
}

// The key at path below HKEY_CLASSES_ROOT and everything in it, one line each.
void Dump(const std::string& path, std::vector<std::string>* lines) {
  HKEY key = nullptr;
  // A missing key adds no lines, so a tree that is not registered dumps as nothing.
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, zve2e::Widen(path).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  lines->push_back(path);
  for (DWORD i = 0;; ++i) {
    // A name longer than 256 characters or data longer than 4096 bytes makes RegEnumValueW fail,
    // which ends the value listing at that point.
    wchar_t name[256];
    DWORD name_length = 256;
    BYTE data[4096];
    DWORD size = sizeof(data);
    DWORD type = 0;
    if (RegEnumValueW(key, i, name, &name_length, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
    lines->push_back(ValueLine(path, std::wstring(name, name_length), type, data, size));
  }
  // Subkey names are collected and the key is closed before recursing, so only one handle is open
  // at a time.
  std::vector<std::string> subkeys;
  for (DWORD i = 0;; ++i) {
    wchar_t name[256];
    DWORD name_length = 256;
    if (RegEnumKeyExW(key, i, name, &name_length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    subkeys.push_back(path + "\\" + zve2e::Narrow(std::wstring(name, name_length)));
  }
  RegCloseKey(key);
  for (const std::string& subkey : subkeys) Dump(subkey, lines);
}

// Every key the script owns, dumped.
std::vector<std::string> DumpRegistration() {
  std::vector<std::string> lines;
  for (const char* path : {kAppIdKey, "AppID\\ZVStarter26.DLL", "ZVStarter.ZarvoStarter.26", "ZVStarter.ZarvoStarter26",
                           "CLSID\\Component Categories\\{7DD95801-9882-11CF-9FA9-00AA006C42C4}",
                           "CLSID\\Component Categories\\{7DD95802-9882-11CF-9FA9-00AA006C42C4}", kClassKey}) {
    Dump(path, &lines);
  }
  // Sorting makes the comparison independent of the order in which the registry enumerates keys
  // and values.
  std::sort(lines.begin(), lines.end());
  return lines;
}

bool KeyExists(const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, zve2e::Widen(path).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

std::string DefaultValue(const std::string& path) {
  std::vector<std::string> lines;
  Dump(path, &lines);
  const std::string prefix = path + "|@=s:";
  for (const std::string& line : lines) {
    if (line.compare(0, prefix.size(), prefix) == 0) return line.substr(prefix.size());
  }
  return "<none>";
}

// The value line a permission must have: the self-relative descriptor of its string form.
std::string PermissionLine(const char* name, const char* descriptor_text) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ULONG size = 0;
  // The descriptor is allocated by the call and freed with LocalFree below. Its length comes from
  // GetSecurityDescriptorLength.
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(descriptor_text, SDDL_REVISION_1, &descriptor, &size)) {
    return "<cannot build the descriptor>";
  }
  const std::string line = std::string(kAppIdKey) + "|" + name +
                           "=b:" + Hex(static_cast<const BYTE*>(descriptor), GetSecurityDescriptorLength(descriptor));
  LocalFree(descriptor);
  return line;
}

std::vector<std::string> Sorted(std::vector<std::string> lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

class RegistrationTest : public ::testing::Test {
 protected:
  // Runs after every test, passed or failed, so no registration or run-wizard folder is left for
  // the next one.
  void TearDown() override {
    Regsvr32(true);
    zve2e::RemoveRunWizardFolder();
  }
};

TEST_F(RegistrationTest, WritesTheScriptsTreeTheTypeLibraryAndOnNt6ThePermissions) {
  ASSERT_EQ(Regsvr32(false), 0);
  // By default both permission values are expected on top of the script's tree.
  std::vector<std::string> expected = ExpectedRegistration(StarterDllPath());
  expected.push_back(PermissionLine("LaunchPermission", kLaunchDescriptor));
  expected.push_back(PermissionLine("AccessPermission", kAccessDescriptor));
  EXPECT_EQ(DumpRegistration(), Sorted(expected));

  EXPECT_EQ(DefaultValue(std::string(kTypeLibraryKey) + "\\1.0\\0\\win32"), StarterDllPath());
  EXPECT_EQ(DefaultValue(std::string(kInterfaceKey) + "\\ProxyStubClsid32"), "{00020424-0000-0000-C000-000000000046}")
      << "the dual interface is marshalled through the type library";

  ASSERT_EQ(Regsvr32(true), 0);
  // After unregistering, none of the dumped roots is left.
  EXPECT_EQ(DumpRegistration(), std::vector<std::string>()) << "the AppID key goes with its permissions";
  EXPECT_FALSE(KeyExists(kTypeLibraryKey));
  // These parent keys are shared with other registrations and must stay.
  for (const char* kept : {"AppID", "CLSID", "CLSID\\Component Categories"}) EXPECT_TRUE(KeyExists(kept)) << kept;
}

TEST_F(RegistrationTest, OnNt5WritesNoPermissions) {
  CReportedWindowsVersion xp("winxp");
  ASSERT_TRUE(xp.ok());
  ASSERT_EQ(Regsvr32(false), 0);
  EXPECT_EQ(DumpRegistration(), Sorted(ExpectedRegistration(StarterDllPath())));
  ASSERT_EQ(Regsvr32(true), 0);
  EXPECT_EQ(DumpRegistration(), std::vector<std::string>());
}

TEST_F(RegistrationTest, UnregisteringDeletesTheRunWizardWhereverItsFolderStands) {
  struct Case {
    const char* label;
    bool folder;
    bool run_wizard;
  };
  // The run wizard must go in each case, while the folder must be left exactly as it was before
  // the run.
  const Case cases[] = {
      {"run wizard in its folder", true, true},
      {"empty folder", true, false},
      {"no folder", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case starts with no folder.
    zve2e::RemoveRunWizardFolder();
    if (c.run_wizard) {
      ASSERT_TRUE(zve2e::PlaceRunWizard(zve2e::FakeWizardVariant::kCurrent));
    } else if (c.folder) {
      ASSERT_TRUE(CreateDirectoryW(zve2e::Widen(zve2e::RunWizardFolder()).c_str(), nullptr));
    }
    ASSERT_EQ(Regsvr32(false), 0);
    EXPECT_EQ(Regsvr32(true), 0);
    EXPECT_FALSE(zve2e::PathExists(zve2e::RunWizardPath()));
    EXPECT_EQ(zve2e::PathExists(zve2e::RunWizardFolder()), c.folder) << "only the file goes";
  }
}

}  // namespace
}  // namespace zvstartertest
