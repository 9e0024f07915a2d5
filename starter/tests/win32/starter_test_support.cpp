/*
 * Helpers for the starter's end-to-end tests. They find the DLL and updater beside the test
 * program, register it with regsvr32, set the Windows version Wine reports through the registry
 * for the life of an object, and encode text the way pages print it. CPageScript writes the
 * prelude plus a body to a unique temporary .js file. Start runs that file with cscript, with its
 * output going to a capture file, and Shown parses the "label=value" lines from that output.
 * RunPage chains construction, Start, Wait, Output and Shown. The process helpers scan a Toolhelp
 * snapshot by executable name, and Utf8FromCp949 decodes through code page 949.
 */
#include "starter_test_support.h"

#include <tlhelp32.h>

#include <cstdio>

#include "param_data.h"
#include "record_file.h"

namespace zvstartertest {

namespace {

// show() prints null apart from other values because typeof null would otherwise give "object";
// its encodeURIComponent output is what ShownString reproduces on the C++ side.
constexpr char kPagePrelude[] =
    "var starter = new ActiveXObject(\"ZVStarter.ZarvoStarter26\");\n"
    "function show(label, value) {\n"
    "  WScript.Echo(label + \"=\" + (value === null ? \"null\" : typeof(value) + \":\" +\n"
    "               encodeURIComponent(String(value))));\n"
    "}\n";

std::string OwnFolder() { return zve2e::Narrow(zve2e::OwnDirectory()); }

}  // namespace

std::string StarterDllPath() { return OwnFolder() + "ZVStarter26.dll"; }
std::string UpdaterPath() { return OwnFolder() + "ZVUpdate26.exe"; }

// The captured output is not looked at; the result is what RunAndCapture returns within 60000 ms.
long Regsvr32(bool unregister) {
  std::string output;
  const std::wstring command = std::wstring(L"regsvr32.exe /s ") + (unregister ? L"/u " : L"") +
                               zve2e::QuoteArgument(zve2e::Widen(StarterDllPath()));
  return zve2e::RunAndCapture(command, 60000, &output);
}

// ok_ stays false when the key cannot be created or the value cannot be written; the byte size
// counts the terminating null, so "win7" is 5 wide characters or 10 bytes.
CReportedWindowsVersion::CReportedWindowsVersion(const char* version) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return;
  }
  const std::wstring text = zve2e::Widen(version);
  ok_ = RegSetValueExW(key, L"Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
  RegCloseKey(key);
}

// Deletes the value whether or not the constructor managed to write it.
CReportedWindowsVersion::~CReportedWindowsVersion() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Wine", 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
  RegDeleteValueW(key, L"Version");
  RegCloseKey(key);
}

std::string JsString(const std::string& utf8) {
  const std::wstring wide = zve2e::Widen(utf8);
  std::string literal = "\"";
  for (wchar_t c : wide) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      literal += static_cast<char>(c);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof(escape), "\\u%04x", static_cast<unsigned>(c));
      literal += escape;
    }
  }
  return literal + "\"";
}

std::string Sealed(const std::string& plain, const std::string& separator) {
  std::string sealed;
  if (!SealParamValue(plain, separator, &sealed)) return "<cannot seal>";
  return sealed;
}

// Mirrors encodeURIComponent byte by byte over UTF-8 with uppercase hex: "a b" gives
// "string:a%20b", and "é" (C3 A9) gives "string:%C3%A9".
std::string ShownString(const std::string& utf8) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string encoded = "string:";
  for (unsigned char c : utf8) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
        std::string("-_.!~*'()").find(static_cast<char>(c)) != std::string::npos) {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += kDigits[c >> 4];
      encoded += kDigits[c & 15];
    }
  }
  return encoded;
}

CPageScript::CPageScript(const std::string& body) : path_(zve2e::UniqueTempPath("zv_page") + ".js") {
  zve2e::WriteFileBytes(path_, std::string(kPagePrelude) + body + "\n");
}

// Ends cscript before deleting its script, so a run that is still going does not keep the file
// open.
CPageScript::~CPageScript() {
  process_.Terminate();
  DeleteFileW(zve2e::Widen(path_).c_str());
}

// GetTempPathW returns the folder with a trailing backslash.
bool CPageScript::Start(const zve2e::CChildEnvironment* environment, const std::string& directory) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = directory.empty() ? std::wstring(temp) : zve2e::Widen(directory);
  return process_.Start(L"cscript.exe //nologo " + zve2e::QuoteArgument(zve2e::Widen(path_)), folder, output_.handle(),
                        environment);
}

long CPageScript::Wait(DWORD timeout_ms) { return process_.Wait(timeout_ms); }

// Splits at the first '=', so a value may itself hold '='. Lines without one are skipped, a
// trailing CR is dropped, and a label shown twice keeps its last value.
std::map<std::string, std::string> CPageScript::Shown() const {
  std::map<std::string, std::string> shown;
  const std::string output = Output();
  size_t from = 0;
  while (from < output.size()) {
    size_t end = output.find('\n', from);
    if (end == std::string::npos) end = output.size();
    std::string line = output.substr(from, end - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t equals = line.find('=');
    if (equals != std::string::npos) shown[line.substr(0, equals)] = line.substr(equals + 1);
    from = end + 1;
  }
  return shown;
}

// When Start fails, exit_code stays -1 and output and shown stay empty.
PageRun RunPage(const std::string& body, const zve2e::CChildEnvironment* environment) {
  PageRun run;
  CPageScript page(body);
  if (!page.Start(environment)) return run;
  run.exit_code = page.Wait(120000);
  run.output = page.Output();
  run.shown = page.Shown();
  return run;
}

// An invalid snapshot gives an empty list; names are compared with lstrcmpiW, ignoring case.
std::vector<DWORD> ProcessesNamed(const std::string& file_name) {
  std::vector<DWORD> found;
  CScopedFileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot.IsValid()) return found;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  const std::wstring wanted = zve2e::Widen(file_name);
  for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more; more = Process32NextW(snapshot.Get(), &entry)) {
    if (lstrcmpiW(entry.szExeFile, wanted.c_str()) == 0) found.push_back(entry.th32ProcessID);
  }
  return found;
}

void EndProcessesNamed(const std::string& file_name) {
  for (DWORD pid : ProcessesNamed(file_name)) zve2e::TerminateProcessById(pid);
}

// The first call only measures the wide length and the second fills the buffer. Empty input
// returns early because a zero-length conversion reports failure.
std::string Utf8FromCp949(const std::string& bytes) {
  if (bytes.empty()) return std::string();
  const int size = MultiByteToWideChar(949, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size > 0 ? size : 0), L'\0');
  if (size > 0) MultiByteToWideChar(949, 0, bytes.data(), static_cast<int>(bytes.size()), &wide[0], size);
  return zve2e::Narrow(wide);
}

}  // namespace zvstartertest
