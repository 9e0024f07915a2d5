// Reading the system's version and the registry facts of the system description.
#include <cstring>

#include "system_facts.h"
#include "update_values.h"
#include "win32/scoped_handle.h"

namespace {

// KEY_READ in the 64-bit view, so that a 32-bit program sees what the system itself keeps.
constexpr REGSAM kRead64 = KEY_READ | KEY_WOW64_64KEY;
constexpr DWORD kRegistryTextSize = 128;

const char kWow64Key[] = "SOFTWARE\\Wow6432Node";
const char kCurrentVersionKey[] = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";

bool OpenKey(HKEY root, const char* path, CScopedRegKey* key) {
  return RegOpenKeyExA(root, path, 0, kRead64, key->Receive()) == ERROR_SUCCESS;
}

// A string value of fewer than kRegistryTextSize bytes; unset for any other value.
std::optional<std::string> ReadText(HKEY key, const char* name) {
  char buffer[kRegistryTextSize] = {};
  DWORD type = 0;
  DWORD size = sizeof(buffer);
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS ||
      type != REG_SZ) {
    return std::nullopt;
  }
  // The stored value need not end in a terminator: only the bytes returned count.
  const size_t returned = size < sizeof(buffer) ? size : sizeof(buffer);
  return std::string(buffer, strnlen(buffer, returned));
}

}  // namespace

void ReadRegistryFacts(HKEY local_machine, ZVSystemFacts* facts) {
  CScopedRegKey wow64;
  facts->is_64bit = OpenKey(local_machine, kWow64Key, &wow64);
  if (!UsesRegistryVersionTexts(facts->major, facts->minor)) return;
  CScopedRegKey current_version;
  if (!OpenKey(local_machine, kCurrentVersionKey, &current_version)) return;
  facts->product_name = ReadText(current_version.Get(), "ProductName");
  facts->current_version = ReadText(current_version.Get(), "CurrentVersion");
  facts->build_lab = ReadText(current_version.Get(), "BuildLab");
}

ZVSystemFacts ReadSystemFacts() {
  ZVSystemFacts facts;
  OSVERSIONINFOA version = {};
  version.dwOSVersionInfoSize = sizeof(version);
  if (GetVersionExA(&version)) {
    facts.major = version.dwMajorVersion;
    facts.minor = version.dwMinorVersion;
    facts.build = version.dwBuildNumber;
    facts.service_pack.assign(version.szCSDVersion, strnlen(version.szCSDVersion, sizeof(version.szCSDVersion)));
  }
  ReadRegistryFacts(HKEY_LOCAL_MACHINE, &facts);
  return facts;
}

std::string DescribeSystem(int32_t avatar_version) {
  return FormatSystemDescription(ReadSystemFacts(), GetUpdateValues().browser_name, avatar_version);
}
