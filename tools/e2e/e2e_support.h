// Helpers of the end-to-end tests, which run the real programs under Wine (or Windows):
// child processes with time-outs and their environment, the registry through the system's
// reg tool, scratch folders, and commands of the Unix host under Wine (for symbolic links
// and screenshots). Texts are UTF-8 here and wide at the system's edge.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "scoped_handle.h"

namespace zve2e {

std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& wide);

// One argument quoted for a Windows command line (backslashes before quotes doubled).
std::wstring QuoteArgument(const std::wstring& argument);

// The folder of the running test program, with a trailing backslash.
std::wstring OwnDirectory();

// The environment a child starts with: this process's variables, with some set (UTF-8
// names and values) or removed. Names compare without regard to case, as Windows does.
class CChildEnvironment {
 public:
  CChildEnvironment& Set(const std::string& name, const std::string& value);
  CChildEnvironment& Remove(const std::string& name);
  bool empty() const { return changes_.empty(); }
  // The whole block for CreateProcessW (CREATE_UNICODE_ENVIRONMENT): "NAME=value" entries,
  // each ended by a NUL, and a final NUL.
  std::wstring Block() const;

 private:
  struct Change {
    std::string name;
    std::string value;
    bool remove;
  };
  std::vector<Change> changes_;
};

// A started program, ended (terminated) when this object goes if it still runs.
class CChildProcess {
 public:
  CChildProcess() = default;
  ~CChildProcess();
  CChildProcess(const CChildProcess&) = delete;
  CChildProcess& operator=(const CChildProcess&) = delete;

  // command_line as CreateProcess takes it; output receives the program's standard output
  // and error when given; environment changes this process's environment for the child.
  // False when the program could not be started.
  bool Start(const std::wstring& command_line, const std::wstring& directory = std::wstring(),
             HANDLE output = nullptr, const CChildEnvironment* environment = nullptr);
  // The exit code, or -1 when the program did not end within timeout_ms.
  long Wait(DWORD timeout_ms);
  bool Running() const;
  DWORD pid() const { return pid_; }
  void Terminate();

 private:
  CScopedKernelHandle process_;
  DWORD pid_ = 0;
};

// Runs a program to its end and returns its exit code (-1 on time-out) and its output.
long RunAndCapture(const std::wstring& command_line, DWORD timeout_ms, std::string* output,
                   const CChildEnvironment* environment = nullptr);

// A file in the temporary folder that no other test (and no earlier run) uses, created
// empty and inheritable, for a child's output; deleted with its content when the object
// goes.
class CCaptureFile {
 public:
  explicit CCaptureFile(const std::string& stem);
  ~CCaptureFile();
  CCaptureFile(const CCaptureFile&) = delete;
  CCaptureFile& operator=(const CCaptureFile&) = delete;

  // The handle a child writes to, or INVALID_HANDLE_VALUE when the file could not be made.
  HANDLE handle() const { return file_.Get(); }
  // Everything written so far.
  std::string Content() const;

 private:
  std::wstring path_;
  CScopedFileHandle file_;
};

// Ends a process by its id if it still runs; waits up to timeout_ms for it to go.
void TerminateProcessById(DWORD pid, DWORD timeout_ms = 5000);

// The whole content of a file (empty when it cannot be read), and writing one.
std::string ReadFileBytes(const std::string& path);
bool WriteFileBytes(const std::string& path, const std::string& content);

// The registry through the reg tool ("HKLM\\..." key names). All return the tool's success.
bool RegAddString(const std::string& key, const std::string& name, const std::string& value,
                  const char* type = "REG_SZ");
bool RegAddDword(const std::string& key, const std::string& name, DWORD value);
bool RegDeleteTree(const std::string& key);
bool RegDeleteValue(const std::string& key, const std::string& name);
// Whether a key exists under HKEY_LOCAL_MACHINE (key without the "HKLM\\" part).
bool LocalMachineKeyExists(const std::string& key);

// A folder in the temporary folder that no other test uses; removed with its content
// (links are removed, never entered) when the object goes.
class CScratchFolder {
 public:
  explicit CScratchFolder(const std::string& stem);
  ~CScratchFolder();
  CScratchFolder(const CScratchFolder&) = delete;
  CScratchFolder& operator=(const CScratchFolder&) = delete;

  // The folder's path, or a path below it ("a\\b"), without a trailing backslash.
  std::string Path(const std::string& relative = std::string()) const;
  bool MakeFolder(const std::string& relative) const;
  bool MakeFile(const std::string& relative, const std::string& content = "data", DWORD attributes = 0) const;
  bool Exists(const std::string& relative) const;

 private:
  std::string root_;
};

// A path in the temporary folder that no other test (and no earlier run) uses.
std::string UniqueTempPath(const std::string& stem);

// Files and folders below a folder (reached with the extended-length form), relative to it.
std::vector<std::string> ListTree(const std::string& folder);
bool PathExists(const std::string& path);
DWORD AttributesOf(const std::string& path);
// Deletes a tree without entering links; works on paths of any length.
void RemoveTree(const std::string& path);

// Commands of the Unix host, where the program runs under Wine.
class CHostShell {
 public:
  // Whether host commands can be run (false on Windows itself).
  static bool Available();
  // The host path of a Windows path, or empty.
  static std::string UnixPath(const std::string& windows_path);
  // Runs a /bin/sh command and waits for it; its exit status, or -1 on time-out or failure.
  static int Run(const std::string& command, DWORD timeout_ms = 20000);
  // The text quoted for the shell.
  static std::string Quote(const std::string& text);
};

}  // namespace zve2e
