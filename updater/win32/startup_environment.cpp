/*
 * Leaves the portal's log-in cookies in the system's internet cookie store and names the browser
 * that started the wizard. The browser is found through the parent process: a process snapshot
 * yields the parent's id, then the parent's main-module path is read and lowercased, and its file
 * version is formatted with it. When that path cannot be read or belongs to the system's surrogate
 * host, the built-in browser's version is read from the machine's registry instead.
 */
#include "startup_environment.h"

#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>
#include <wininet.h>

#include "browser_name.h"
#include "file_version_info.h"
#include "portal_config.h"
#include "portal_cookie_text.h"
#include "scoped_handle.h"
#include "trace.h"

namespace {

void SetPortalCookie(const char* name, const char* value) {
  // An absent value sets no cookie.
  if (value == nullptr) return;
  std::string cookie;
  if (!BuildPortalCookie(name, value, kPortalCookieDomain, &cookie)) {
    ZVTrace("cookie %s refused: its value holds a separator or control character", name);
    return;
  }
  if (!InternetSetCookieA(kPortalWebUrl, nullptr, cookie.c_str())) {
    ZVTrace("cookie %s not set (%lu)", name, GetLastError());
  }
}

DWORD ParentProcessId() {
  CScopedFileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot.IsValid()) return 0;
  const DWORD self = GetCurrentProcessId();
  PROCESSENTRY32 entry = {};
  entry.dwSize = sizeof(entry);
  // Walks the processes until it meets its own entry; 0 means the snapshot failed or the entry was
  // not found, and it later yields an empty path.
  for (BOOL more = Process32First(snapshot.Get(), &entry); more; more = Process32Next(snapshot.Get(), &entry)) {
    if (entry.th32ProcessID == self) return entry.th32ParentProcessID;
  }
  return 0;
}

// The full path of the process's main module; empty when it cannot be read.
std::string ProcessImagePath(DWORD pid) {
  if (pid == 0) return std::string();
  CScopedKernelHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid));
  if (!process.IsValid()) return std::string();
  char path[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameExA(process.Get(), nullptr, path, sizeof(path));
  // A failed read gives an empty path, and so does a length that fills the whole buffer, which is
  // taken as cut short.
  return (length > 0 && length < sizeof(path)) ? std::string(path, length) : std::string();
}

// A string value that ends with its terminating zero, or false.
bool ReadRegistryText(HKEY key, const char* name, std::string* text) {
  char value[256];
  DWORD type = 0;
  DWORD size = sizeof(value);
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS) {
    return false;
  }
  // Only REG_SZ with its zero inside the bytes read is accepted: "11.0" stored as 5 bytes gives a
  // 4-character text. A value longer than 256 bytes makes the query itself fail.
  if (type != REG_SZ || size == 0 || value[size - 1] != '\0') return false;
  *text = std::string(value, size - 1);
  return true;
}

std::string BuiltInBrowserVersion() {
  CScopedRegKey key;
  // Read access is all this needs; asking for more fails for a user without rights there.
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Internet Explorer", 0, KEY_READ, key.Receive()) !=
      ERROR_SUCCESS) {
    return std::string();
  }
  std::string version;
  if (ReadRegistryText(key.Get(), "svcVersion", &version)) return version;
  if (ReadRegistryText(key.Get(), "Version", &version)) return version;
  return std::string();
}

}  // namespace

int SetPortalCookies(const char* auth, const char* data, const char* cp) {
  SetPortalCookie("SSOValidate", auth);
  SetPortalCookie("zarvo", data);
  SetPortalCookie("CPUInfo", cp);
  return 1;
}

std::string DetectBrowserName() {
  const std::string path = LowerCasePath(ProcessImagePath(ParentProcessId()));
  if (path.empty() || IsSurrogateHostPath(path)) return FormatBuiltInBrowserName(BuiltInBrowserVersion());
  CFileVersionInfo version;
  const std::string file_version = version.Create(path.c_str()) ? version.GetFileVersion() : std::string();
  return FormatBrowserName(path, file_version);
}
