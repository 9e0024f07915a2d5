// Helpers of the end-to-end tests.
#include "e2e_support.h"

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <cwctype>

namespace zve2e {

namespace {

// The upper bound on each reg.exe run through RunReg. A run that takes longer counts as failed.
constexpr DWORD kRegToolTimeoutMs = 30000;

// Signatures of Wine's kernel32 exports. The strings they return are heap blocks that the callers
// below release with HeapFree.
typedef char*(CDECL* WineGetUnixFileNameFn)(const wchar_t*);
typedef wchar_t*(CDECL* WineGetDosFileNameFn)(const char*);

template <typename Fn>
Fn WineExport(const char* name) {
  // Null when kernel32 lacks the export. Available relies on this to tell Wine from Windows.
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name)));
}

// The "\\?\" prefix lifts the MAX_PATH limit but turns off path normalisation, so the path must be
// absolute and use backslashes.
std::wstring Extended(const std::string& path) { return L"\\\\?\\" + Widen(path); }

HANDLE CreateInheritableFile(const std::wstring& path) {
  // bInheritHandle TRUE lets a child started with inherited handles write its output here.
  // CREATE_ALWAYS empties a file that already exists.
  SECURITY_ATTRIBUTES security = {sizeof(security), nullptr, TRUE};
  return CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     &security, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
}

// Unique across runs too: process ids are soon reused under Wine.
std::wstring UniqueTempPathW(const std::string& stem) {
  // Tells apart paths made by one process within the same tick. A stem "zv_e2e_output" gives a
  // name like "zv_e2e_output_<pid>_<ticks in hex>_1".
  static LONG counter = 0;
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  wchar_t name[128];
  std::swprintf(name, 128, L"%ls_%lu_%lx_%ld", Widen(stem).c_str(), GetCurrentProcessId(), GetTickCount(),
                InterlockedIncrement(&counter));
  // GetTempPathW ends with a backslash, so the name is appended directly.
  return std::wstring(temp) + name;
}

std::string ReadWholeFile(const std::wstring& path) {
  std::string content;
  // Sharing every access lets this read a file that a child or server still holds open. If the
  // open fails, the result is empty.
  CScopedFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file.IsValid()) return content;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file.Get(), buffer, sizeof(buffer), &read, nullptr) && read > 0) content.append(buffer, read);
  return content;
}

bool SameVariableName(const std::wstring& a, const std::wstring& b) {
  // Unequal lengths differ at once. Otherwise each character is compared after towupper, so "Path"
  // equals "PATH".
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::towupper(a[i]) != std::towupper(b[i])) return false;
  }
  return true;
}

}  // namespace

std::wstring Widen(const std::string& utf8) {
  // An empty input returns early because the conversion call fails on length 0. The first call
  // measures the output size and the second fills the buffer.
  if (utf8.empty()) return std::wstring();
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], size);
  return wide;
}

std::string Narrow(const std::wstring& wide) {
  // The same two-pass measure-then-fill conversion as Widen, in the other direction.
  if (wide.empty()) return std::string();
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &utf8[0], size, nullptr, nullptr);
  return utf8;
}

std::wstring QuoteArgument(const std::wstring& argument) {
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

std::wstring OwnDirectory() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring directory(path, length);
  // The +1 keeps the trailing separator. With no separator, npos+1 is 0 and the result is empty.
  return directory.substr(0, directory.find_last_of(L"\\/") + 1);
}

CChildEnvironment& CChildEnvironment::Set(const std::string& name, const std::string& value) {
  // Changes are only recorded here. Block applies them in call order against the environment at
  // that time, so a later change to the same name wins.
  changes_.push_back({name, value, false});
  return *this;
}

CChildEnvironment& CChildEnvironment::Remove(const std::string& name) {
  changes_.push_back({name, std::string(), true});
  return *this;
}

std::wstring CChildEnvironment::Block() const {
  std::vector<std::pair<std::wstring, std::wstring>> variables;
  wchar_t* strings = GetEnvironmentStringsW();
  // The block is a run of NUL-ended strings that ends with an empty one.
  for (const wchar_t* entry = strings; entry != nullptr && *entry != L'\0'; entry += wcslen(entry) + 1) {
    // Entries such as "=C:=C:\\" begin with '=': their name runs to the second one.
    const wchar_t* equals = wcschr(entry + 1, L'=');
    // Skips an entry that has no '=' after its first character.
    if (equals == nullptr) continue;
    variables.emplace_back(std::wstring(entry, equals), std::wstring(equals + 1));
  }
  if (strings != nullptr) FreeEnvironmentStringsW(strings);
  for (const Change& change : changes_) {
    const std::wstring name = Widen(change.name);
    bool found = false;
    // Every entry whose name matches without regard to case is affected. A removal erases all of
    // them, and a set replaces the value but keeps the existing spelling of the name.
    for (auto it = variables.begin(); it != variables.end();) {
      if (!SameVariableName(it->first, name)) {
        ++it;
        continue;
      }
      if (change.remove) {
        it = variables.erase(it);
        continue;
      }
      it->second = Widen(change.value);
      found = true;
      ++it;
    }
    // A name that was not present is appended after the inherited variables.
    if (!change.remove && !found) variables.emplace_back(name, Widen(change.value));
  }
  std::wstring block;
  for (const auto& variable : variables) {
    block += variable.first + L"=" + variable.second;
    block += L'\0';
  }
  // This adds the block's final NUL. Even with no variables, the string's own terminator supplies
  // the second NUL that CreateProcessW expects.
  block += L'\0';
  return block;
}

CChildProcess::~CChildProcess() {
  Terminate();
}

bool CChildProcess::Start(const std::wstring& command_line, const std::wstring& directory, HANDLE output,
                          const CChildEnvironment* environment) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  if (output != nullptr) {
    startup.dwFlags = STARTF_USESTDHANDLES;
    // The child reads this process's standard input, while both its output and its error go to
    // output.
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = output;
    startup.hStdError = output;
  }
  PROCESS_INFORMATION info = {};
  // CreateProcessW may write into the command line buffer, so it gets a copy. block stays alive
  // until the call returns.
  std::wstring mutable_line = command_line;
  std::wstring block;
  DWORD flags = 0;
  if (environment != nullptr) {
    block = environment->Block();
    flags |= CREATE_UNICODE_ENVIRONMENT;
  }
  // Handles are inherited only when output is given. An empty directory means the child starts in
  // this process's current folder.
  if (!CreateProcessW(nullptr, &mutable_line[0], nullptr, nullptr, output != nullptr ? TRUE : FALSE, flags,
                      environment != nullptr ? &block[0] : nullptr, directory.empty() ? nullptr : directory.c_str(),
                      &startup, &info)) {
    return false;
  }
  // The thread handle is closed when this scope ends, and only the process handle is kept.
  CScopedKernelHandle thread(info.hThread);
  process_.Reset(info.hProcess);
  pid_ = info.dwProcessId;
  return true;
}

long CChildProcess::Wait(DWORD timeout_ms) {
  if (!process_.IsValid()) return -1;
  // Returns -1 for both a timeout and a failed wait, just as it does when no process was started.
  if (WaitForSingleObject(process_.Get(), timeout_ms) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  GetExitCodeProcess(process_.Get(), &code);
  return static_cast<long>(code);
}

bool CChildProcess::Running() const {
  // A zero-timeout wait that times out means the process has not ended.
  return process_.IsValid() && WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT;
}

void CChildProcess::Terminate() {
  if (!process_.IsValid()) return;
  if (Running()) {
    // The forced exit code is 255. The wait of up to 5 s lets the process actually go, and the
    // handle is closed either way.
    TerminateProcess(process_.Get(), 255);
    WaitForSingleObject(process_.Get(), 5000);
  }
  process_.Close();
}

CCaptureFile::CCaptureFile(const std::string& stem)
    : path_(UniqueTempPathW(stem)), file_(CreateInheritableFile(path_)) {}

CCaptureFile::~CCaptureFile() {
  // Closes this process's handle before deleting the file by its path.
  file_.Close();
  DeleteFileW(path_.c_str());
}

// Reopens the file by its path, so it sees everything written through any handle, including a
// child's inherited one.
std::string CCaptureFile::Content() const { return ReadWholeFile(path_); }

long RunAndCapture(const std::wstring& command_line, DWORD timeout_ms, std::string* output,
                   const CChildEnvironment* environment) {
  CCaptureFile capture("zv_e2e_output");
  if (capture.handle() == INVALID_HANDLE_VALUE) return -1;
  long code = -1;
  {
    CChildProcess child;
    if (child.Start(command_line, std::wstring(), capture.handle(), environment)) code = child.Wait(timeout_ms);
  }
  if (output != nullptr) *output = capture.Content();
  return code;
}

void TerminateProcessById(DWORD pid, DWORD timeout_ms) {
  if (pid == 0) return;
  // This asks only for the rights to end the process and wait on it. A process id that cannot be
  // opened, for example one that has already gone, is left alone.
  CScopedKernelHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid));
  if (!process.IsValid()) return;
  if (WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT) {
    TerminateProcess(process.Get(), 255);
    WaitForSingleObject(process.Get(), timeout_ms);
  }
}

std::string ReadFileBytes(const std::string& path) { return ReadWholeFile(Widen(path)); }

bool WriteFileBytes(const std::string& path, const std::string& content) {
  CScopedFileHandle file(CreateFileW(Widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsValid()) return false;
  DWORD written = 0;
  // Success requires every byte to be written. CREATE_ALWAYS first truncates any existing file.
  return WriteFile(file.Get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr) != FALSE &&
         written == content.size();
}

std::string UniqueTempPath(const std::string& stem) { return Narrow(UniqueTempPathW(stem)); }

namespace {

bool RunReg(const std::wstring& arguments) {
  std::string output;
  // The output is captured but discarded. Only exit code 0 counts, so a timeout (-1) is a failure.
  return RunAndCapture(L"reg.exe " + arguments, kRegToolTimeoutMs, &output) == 0;
}

}  // namespace

bool RegAddString(const std::string& key, const std::string& name, const std::string& value, const char* type) {
  // For example: reg.exe add "HKLM\A" /v "N" /t REG_SZ /d "v" /f, where /f overwrites without
  // asking. type is inserted unquoted.
  return RunReg(L"add " + QuoteArgument(Widen(key)) + L" /v " + QuoteArgument(Widen(name)) + L" /t " +
                Widen(type) + L" /d " + QuoteArgument(Widen(value)) + L" /f");
}

bool RegAddDword(const std::string& key, const std::string& name, DWORD value) {
  // The value is written in decimal, for example /d 42.
  return RunReg(L"add " + QuoteArgument(Widen(key)) + L" /v " + QuoteArgument(Widen(name)) + L" /t REG_DWORD /d " +
                std::to_wstring(value) + L" /f");
}

bool RegDeleteTree(const std::string& key) { return RunReg(L"delete " + QuoteArgument(Widen(key)) + L" /f"); }

bool RegDeleteValue(const std::string& key, const std::string& name) {
  return RunReg(L"delete " + QuoteArgument(Widen(key)) + L" /v " + QuoteArgument(Widen(name)) + L" /f");
}

bool LocalMachineKeyExists(const std::string& key) {
  CScopedRegKey handle;
  // Opens the key directly instead of running the reg tool. A key that exists but refuses KEY_READ
  // also reads as missing.
  return RegOpenKeyExW(HKEY_LOCAL_MACHINE, Widen(key).c_str(), 0, KEY_READ, handle.Receive()) == ERROR_SUCCESS;
}

CScratchFolder::CScratchFolder(const std::string& stem) : root_(UniqueTempPath(stem)) {
  // The result is ignored. Later MakeFolder or MakeFile calls report a failure.
  CreateDirectoryW(Widen(root_).c_str(), nullptr);
}

CScratchFolder::~CScratchFolder() {
  RemoveTree(root_);
  // What a failed test may leave (a dangling link, say) the host removes; rm never follows links.
  if (PathExists(root_) && CHostShell::Available()) CHostShell::Run("rm -rf " + CHostShell::Quote(CHostShell::UnixPath(root_)));
}

std::string CScratchFolder::Path(const std::string& relative) const {
  // An empty relative path gives the root itself, with no trailing backslash.
  return relative.empty() ? root_ : root_ + "\\" + relative;
}

bool CScratchFolder::MakeFolder(const std::string& relative) const {
  // Every missing folder on the way.
  for (size_t slash = relative.find('\\'); slash != std::string::npos; slash = relative.find('\\', slash + 1)) {
    // For "a\b\c" this creates "a", then "a\b", ignoring failures from folders that already exist.
    // The loop stops before the last part, which is created below.
    CreateDirectoryW(Extended(Path(relative.substr(0, slash))).c_str(), nullptr);
  }
  return CreateDirectoryW(Extended(Path(relative)).c_str(), nullptr) != FALSE ||
         GetLastError() == ERROR_ALREADY_EXISTS;
}

bool CScratchFolder::MakeFile(const std::string& relative, const std::string& content, DWORD attributes) const {
  const size_t slash = relative.rfind('\\');
  // A file path's parent folders are created first. If that fails, nothing is written.
  if (slash != std::string::npos && !MakeFolder(relative.substr(0, slash))) return false;
  bool ok = false;
  {
    // Share mode 0 keeps anything else out while writing. The scope closes the handle before the
    // attributes are set.
    CScopedFileHandle file(CreateFileW(Extended(Path(relative)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid()) return false;
    DWORD written = 0;
    ok = WriteFile(file.Get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr) != FALSE;
  }
  // This applies, for example, FILE_ATTRIBUTE_READONLY only after the content is written. 0 leaves
  // the default attributes.
  if (ok && attributes != 0) return SetFileAttributesW(Extended(Path(relative)).c_str(), attributes) != FALSE;
  return ok;
}

bool CScratchFolder::Exists(const std::string& relative) const { return PathExists(Path(relative)); }

// Missing and inaccessible paths both read as absent.
bool PathExists(const std::string& path) { return AttributesOf(path) != INVALID_FILE_ATTRIBUTES; }

DWORD AttributesOf(const std::string& path) { return GetFileAttributesW(Extended(path).c_str()); }

namespace {

void ListInto(const std::string& folder, const std::string& prefix, std::vector<std::string>* paths) {
  WIN32_FIND_DATAW data;
  CScopedFindHandle find(FindFirstFileW(Extended(folder + "\\*").c_str(), &data));
  if (!find.IsValid()) return;
  // Depth-first, with each folder listed before its content: a folder holding file b gives "a" and
  // then "a\b".
  do {
    const std::wstring name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::string relative = prefix + Narrow(name);
    paths->push_back(relative);
    // A link folder is listed but never entered, so a link pointing back up cannot cause endless
    // recursion.
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
        (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
      ListInto(folder + "\\" + Narrow(name), relative + "\\", paths);
    }
  } while (FindNextFileW(find.Get(), &data));
}

}  // namespace

std::vector<std::string> ListTree(const std::string& folder) {
  std::vector<std::string> paths;
  ListInto(folder, std::string(), &paths);
  return paths;
}

void RemoveTree(const std::string& path) {
  const DWORD attributes = AttributesOf(path);
  // A path that does not exist is not an error; it simply has nothing to remove.
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  const std::wstring extended = Extended(path);
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    // Under Wine a folder link is removed on the host: Wine's own calls follow it and would
    // remove the folder it points to once that is empty. The link's host path is built from
    // its folder's, since asking for the link's own would follow it. On Windows the system
    // removes a link as a link.
    if (CHostShell::Available()) {
      const size_t slash = path.find_last_of('\\');
      // The link's name is joined to its parent's host path, so only the parent's path is
      // converted.
      CHostShell::Run("rm -f " + CHostShell::Quote(CHostShell::UnixPath(path.substr(0, slash)) + "/" +
                                                   path.substr(slash + 1)));
    } else {
      RemoveDirectoryW(extended.c_str());
    }
    return;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    // Clears read-only and similar attributes, which would otherwise make DeleteFileW fail.
    SetFileAttributesW(extended.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(extended.c_str());
    return;
  }
  WIN32_FIND_DATAW data;
  CScopedFindHandle find(FindFirstFileW(Extended(path + "\\*").c_str(), &data));
  if (find.IsValid()) {
    do {
      const std::wstring name = data.cFileName;
      // Children are removed first, because RemoveDirectoryW deletes only empty folders.
      if (name != L"." && name != L"..") RemoveTree(path + "\\" + Narrow(name));
    } while (FindNextFileW(find.Get(), &data));
    // The search handle is closed before the folder itself is removed.
    find.Close();
  }
  RemoveDirectoryW(extended.c_str());
}

bool CHostShell::Available() { return WineExport<WineGetUnixFileNameFn>("wine_get_unix_file_name") != nullptr; }

std::string CHostShell::UnixPath(const std::string& windows_path) {
  const auto convert = WineExport<WineGetUnixFileNameFn>("wine_get_unix_file_name");
  if (convert == nullptr) return std::string();
  char* unix_path = convert(Widen(windows_path).c_str());
  if (unix_path == nullptr) return std::string();
  std::string result = unix_path;
  // The host path returned by Wine is a heap block, released here after copying.
  HeapFree(GetProcessHeap(), 0, unix_path);
  return result;
}

std::string CHostShell::Quote(const std::string& text) {
  std::string quoted = "'";
  // Each single quote closes the quoting, adds an escaped quote and reopens it: it's becomes
  // 'it'\''s'.
  for (char c : text) quoted += (c == '\'') ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

int CHostShell::Run(const std::string& command, DWORD timeout_ms) {
  const auto to_dos = WineExport<WineGetDosFileNameFn>("wine_get_dos_file_name");
  if (to_dos == nullptr) return -1;
  // The host's /bin/sh is started through its DOS path, since CreateProcessW takes Windows paths.
  wchar_t* shell = to_dos("/bin/sh");
  if (shell == nullptr) return -1;
  const std::wstring shell_path = shell;
  HeapFree(GetProcessHeap(), 0, shell);

  // A host program started from here runs detached; it reports its status through a file.
  const std::string marker = UniqueTempPath("zv_e2e_host");
  const std::string unix_marker = UnixPath(marker);
  if (unix_marker.empty()) return -1;
  // The status goes to a .tmp file that is then renamed, so the marker appears only with its
  // content complete and the polling below never reads a partial status.
  const std::string script = command + "; echo $? > " + Quote(unix_marker + ".tmp") + " && mv " +
                             Quote(unix_marker + ".tmp") + " " + Quote(unix_marker);
  CChildProcess host;
  if (!host.Start(QuoteArgument(shell_path) + L" -c " + QuoteArgument(Widen(script)))) return -1;
  const DWORD start = GetTickCount();
  // Polls every 20 ms. The unsigned tick difference stays correct across a wrap, and on timeout
  // the destructor of host ends the Windows-side process.
  while (!PathExists(marker)) {
    if (GetTickCount() - start > timeout_ms) return -1;
    Sleep(20);
  }
  const std::string status = ReadWholeFile(Widen(marker));
  DeleteFileW(Widen(marker).c_str());
  // atoi reads "0\n" as 0. An empty or unreadable marker also gives 0.
  return std::atoi(status.c_str());
}

}  // namespace zve2e
