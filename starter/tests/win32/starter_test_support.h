// Helpers of the starter control's tests under Wine. They run in a prefix of their own
// (the CTest fixture starter_prefix), where they register the DLL with regsvr32, change the
// Windows version the prefix reports, and drive the control from JScript pages run by
// cscript, as a browser page would. Texts are UTF-8 here unless a name says otherwise.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace zvstartertest {

// ZVStarter26.dll next to the tests.
std::string StarterDllPath();
std::string UpdaterPath();

// regsvr32 /s (and /u) on the DLL; its exit code.
long Regsvr32(bool unregister);

// Makes the prefix report a Windows version ("winxp", "win7") to programs started while it
// lives; puts the default back when it goes.
class CReportedWindowsVersion {
 public:
  explicit CReportedWindowsVersion(const char* version);
  ~CReportedWindowsVersion();
  CReportedWindowsVersion(const CReportedWindowsVersion&) = delete;
  CReportedWindowsVersion& operator=(const CReportedWindowsVersion&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

// The text as a JScript string literal (ASCII only, with \uXXXX escapes).
std::string JsString(const std::string& utf8);
// The sealed form of plain bytes (CP949 text for Korean) as a page would write it.
std::string Sealed(const std::string& plain, const std::string& separator = std::string());
// What the pages' show() prints for a string value: "string:" and encodeURIComponent of it.
std::string ShownString(const std::string& utf8);

// A page: the control created from its version-independent name as "starter", a show()
// helper that prints "label=<type>:<encoded value>" (or "label=null"), then body. Runs it
// with cscript.
class CPageScript {
 public:
  explicit CPageScript(const std::string& body);
  ~CPageScript();
  CPageScript(const CPageScript&) = delete;
  CPageScript& operator=(const CPageScript&) = delete;

  // Starts cscript in directory (the temporary folder when empty) with environment.
  bool Start(const zve2e::CChildEnvironment* environment = nullptr, const std::string& directory = std::string());
  DWORD pid() const { return process_.pid(); }
  // The exit code, or -1 when cscript still runs after timeout_ms.
  long Wait(DWORD timeout_ms = 60000);
  std::string Output() const { return output_.Content(); }
  // The "label=..." lines printed so far.
  std::map<std::string, std::string> Shown() const;

 private:
  std::string path_;
  zve2e::CCaptureFile output_{"zv_page_output"};
  zve2e::CChildProcess process_;
};

// Runs a page to its end; its exit code and what it showed.
struct PageRun {
  long exit_code = -1;
  std::map<std::string, std::string> shown;
  std::string output;
};
PageRun RunPage(const std::string& body, const zve2e::CChildEnvironment* environment = nullptr);

// Process ids of the running programs with this file name (any letter case).
std::vector<DWORD> ProcessesNamed(const std::string& file_name);
// Ends every running program with this file name.
void EndProcessesNamed(const std::string& file_name);

// UTF-8 text of CP949 bytes (zve2e::ToCp949 goes the other way).
std::string Utf8FromCp949(const std::string& bytes);

}  // namespace zvstartertest
