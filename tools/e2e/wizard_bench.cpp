// Starting the update wizard through the launcher, the fake run wizard's log and the run
// wizard folder.
#include "wizard_bench.h"

#include <shlobj.h>

#include <algorithm>
#include <cstdlib>

#include "bench_servers.h"
#include "record_file.h"

namespace zve2e {

namespace {

constexpr char kWizardFolderName[] = "zarvo";
constexpr char kWizardFileName[] = "ZVWizard24.exe";
constexpr int64_t kFileTimeUnixEpoch = 116444736000000000LL;  // 1970-01-01 in 100 ns since 1601

std::string OwnFolder() { return Narrow(OwnDirectory()); }

// These are the launcher's --carrier words. kEnvironment breaks out to the final "env", which also
// covers any value outside the enumerators.
const char* CarrierName(LaunchCarrier carrier) {
  switch (carrier) {
    case LaunchCarrier::kClipboard:
      return "clipboard";
    case LaunchCarrier::kWrongKey:
      return "wrongkey";
    case LaunchCarrier::kNoArgument:
      return "noarg";
    case LaunchCarrier::kEnvironment:
      break;
  }
  return "env";
}

std::vector<Record> OutputRecords(const std::string& output) {
  std::vector<Record> records;
  ParseRecords(output, &records);
  return records;
}

// Only the first record with the tag is returned, so a later record with the same tag is never
// seen.
const Record* FindRecord(const std::vector<Record>& records, const std::string& tag) {
  for (const Record& record : records) {
    if (record.tag == tag) return &record;
  }
  return nullptr;
}

// The two halves form a 64-bit count of 100 ns ticks since 1601. For example, kFileTimeUnixEpoch +
// 25000000 ticks gives 25000000 / 10000000 = 2 seconds, because integer division truncates.
int64_t UnixSeconds(const FILETIME& time) {
  const int64_t ticks = (static_cast<int64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  return (ticks - kFileTimeUnixEpoch) / 10000000;
}

}  // namespace

std::string ToCp949(const std::string& utf8) {
  const std::wstring wide = Widen(utf8);
  // Empty input returns early, so the sizing call below is never made with a zero length.
  if (wide.empty()) return std::string();
  // The first call only measures, and the second fills a buffer of exactly that many bytes.
  // Characters outside CP949 become the system's default character, since no flags are given.
  const int size = WideCharToMultiByte(949, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(949, 0, wide.data(), static_cast<int>(wide.size()), &bytes[0], size, nullptr, nullptr);
  return bytes;
}

ParamList SiteParams(SiteCase site_case) {
  // The order here is kept when Start writes one "param" record per pair.
  return {
      {"RunMode", "1"},
      {"ProgName", kSiteProgramName},
      {"AvatarURL", GetSiteCase(site_case).script_url},
      {"UpdateURL", kSiteUpdateUrl},
      {"StatisticsURL", kSiteStatisticsUrl},
      {"AuthCookie", "e2eAuth7Kq2"},
      {"DataCookie", "e2eData5Zt9"},
      {"CpCookie", "e2eCpu3Wn8"},
      {"GameTitle", ToCp949(u8"자르보 시험 게임 50%=반값;끝")},
  };
}

// Names match without regard to case, and only the first match is replaced while its original
// spelling is kept; for example, WithParam(p, "runmode", "0") changes RunMode's value.
ParamList WithParam(ParamList params, const std::string& name, const std::string& value) {
  for (auto& param : params) {
    if (lstrcmpiA(param.first.c_str(), name.c_str()) == 0) {
      param.second = value;
      return params;
    }
  }
  params.emplace_back(name, value);
  return params;
}

// Unlike WithParam, this removes every entry whose name matches without regard to case.
ParamList WithoutParam(ParamList params, const std::string& name) {
  params.erase(std::remove_if(params.begin(), params.end(),
                              [&](const std::pair<std::string, std::string>& param) {
                                return lstrcmpiA(param.first.c_str(), name.c_str()) == 0;
                              }),
               params.end());
  return params;
}

CChildEnvironment BenchEnvironment(const std::string& fake_wizard_log, const std::string& proxy) {
  CChildEnvironment environment;
  // An empty proxy argument selects the bench's own proxy.
  environment.Set("http_proxy", proxy.empty() ? ProxyUrl() : proxy);
  environment.Set(kFakeWizardLogVariable, fake_wizard_log);
  return environment;
}

CLauncherRun::~CLauncherRun() {
  // While the launcher runs it holds the program's handle, so the id cannot name another
  // process yet.
  if (launcher_.Running()) TerminateProcessById(program_pid_);
  launcher_.Terminate();
  // The temp files go last. An empty name means Start returned before creating that file.
  if (!params_file_.empty()) DeleteFileW(Widen(params_file_).c_str());
  if (!clipboard_file_.empty()) DeleteFileW(Widen(clipboard_file_).c_str());
}

bool CLauncherRun::Start(const LaunchOptions& options, DWORD timeout_ms) {
  const std::string program = options.program.empty() ? OwnFolder() + "ZVUpdate26.exe" : options.program;
  const std::string launcher = options.launcher.empty() ? OwnFolder() + "zv_paramlauncher.exe" : options.launcher;
  params_file_ = UniqueTempPath("zv_launcher_params");
  std::string records;
  for (const auto& param : options.params) records += FormatRecord("param", {param.first, param.second});
  // params_file_ is already set at this point, so the destructor still deletes a partly written
  // file.
  if (!WriteFileBytes(params_file_, records)) return false;

  std::wstring command = QuoteArgument(Widen(launcher)) + L" --params " + QuoteArgument(Widen(params_file_)) +
                         L" --carrier " + Widen(CarrierName(options.carrier)) + L" --timeout " +
                         std::to_wstring(options.program_timeout_ms);
  if (options.carrier == LaunchCarrier::kClipboard) {
    clipboard_file_ = UniqueTempPath("zv_launcher_clipboard");
    if (!WriteFileBytes(clipboard_file_, options.clipboard_text)) return false;
    command += L" --clipboard-text " + QuoteArgument(Widen(clipboard_file_)) + L" --clipboard-piece " +
               std::to_wstring(options.clipboard_piece);
  }
  // The program path comes last, after all launcher options.
  command += L" " + QuoteArgument(Widen(program));
  // An output capture that could not be opened stops the start before any process exists.
  if (output_.handle() == INVALID_HANDLE_VALUE) return false;
  if (!launcher_.Start(command, std::wstring(), output_.handle(),
                       options.environment.empty() ? nullptr : &options.environment)) {
    return false;
  }

  // Each round re-reads and re-parses the whole output. The "started" fields are kept as they are
  // seen, but only a "child" record with a pid makes Start succeed.
  const DWORD start = GetTickCount();
  for (;;) {
    // Running() is sampled before the output is read, so anything the launcher wrote before it
    // ended is still parsed in the same round.
    const bool launcher_ended = !launcher_.Running();
    const std::vector<Record> records = OutputRecords(output_.Content());
    const Record* started = FindRecord(records, "started");
    const Record* child = FindRecord(records, "child");
    if (started != nullptr) {
      start_result_ = std::atoi(started->Field(0).c_str());
      launch_code_ = std::atoi(started->Field(1).c_str());
      argument_ = started->Field(2);
    }
    if (child != nullptr) {
      program_pid_ = std::strtoul(child->Field(0).c_str(), nullptr, 10);
      return true;
    }
    if (FindRecord(records, "lost") != nullptr || launcher_ended) return false;
    // The unsigned subtraction stays right when the tick count wraps; for example, start
    // 0xFFFFFF00 and now 0x100 give 0x200 ms.
    if (GetTickCount() - start >= timeout_ms) return false;
    Sleep(20);
  }
}

long CLauncherRun::WaitForProgram(DWORD timeout_ms) {
  // A negative wait result and a missing "exited" record both give -1.
  if (launcher_.Wait(timeout_ms) < 0) return -1;
  const std::vector<Record> records = OutputRecords(output_.Content());
  const Record* exited = FindRecord(records, "exited");
  return exited != nullptr ? std::atol(exited->Field(0).c_str()) : -1;
}

bool CLauncherRun::ProgramRunning() const {
  // A pid of 0 means Start never saw a "child" record.
  if (program_pid_ == 0) return false;
  CScopedKernelHandle process(OpenProcess(SYNCHRONIZE, FALSE, program_pid_));
  // A wait of zero ms that returns WAIT_TIMEOUT means the process has not ended; an id that can no
  // longer be opened counts as not running.
  return process.IsValid() && WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT;
}

CFakeWizardLog::CFakeWizardLog() : path_(UniqueTempPath("zv_fake_wizard_log")) {}

CFakeWizardLog::~CFakeWizardLog() { DeleteFileW(Widen(path_).c_str()); }

std::vector<FakeWizardRun> CFakeWizardLog::Runs() const { return ParseFakeWizardLog(ReadFileBytes(path_)); }

std::vector<FakeWizardRun> CFakeWizardLog::WaitForRuns(size_t count, DWORD timeout_ms) const {
  const DWORD start = GetTickCount();
  for (;;) {
    std::vector<FakeWizardRun> runs = Runs();
    // On time-out, the last read comes back even if it holds fewer than count runs.
    if (runs.size() >= count || GetTickCount() - start >= timeout_ms) return runs;
    Sleep(50);
  }
}

std::string FakeWizardFile(FakeWizardVariant variant) {
  const char* name = "current";
  switch (variant) {
    case FakeWizardVariant::kOlder:
      name = "older";
      break;
    case FakeWizardVariant::kNewer:
      name = "newer";
      break;
    case FakeWizardVariant::kUnstartable:
      name = "unstartable";
      break;
    case FakeWizardVariant::kCurrent:
      break;
  }
  // kCurrent and any value outside the enumerators both give "current".
  return OwnFolder() + "zv_fakewizard_" + name + ".exe";
}

std::string RunWizardFolder() {
  wchar_t path[MAX_PATH] = {};
  // When the folder lookup fails, the result is an empty string.
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path))) return std::string();
  return Narrow(path) + "\\" + kWizardFolderName;
}

std::string RunWizardPath() { return RunWizardFolder() + "\\" + kWizardFileName; }

bool PlaceRunWizard(FakeWizardVariant variant) {
  // The result is ignored, so a folder that already exists is fine.
  CreateDirectoryW(Widen(RunWizardFolder()).c_str(), nullptr);
  // Clearing read-only first lets the copy replace a read-only run wizard; this call fails
  // harmlessly when there is no file yet.
  SetReadOnly(RunWizardPath(), false);
  return CopyFileTo(FakeWizardFile(variant), RunWizardPath());
}

void RemoveRunWizardFolder() { RemoveTree(RunWizardFolder()); }

std::vector<std::string> RunWizardFolderNames() {
  std::vector<std::string> names = ListTree(RunWizardFolder());
  std::sort(names.begin(), names.end());
  return names;
}

bool SetReadOnly(const std::string& path, bool read_only) {
  const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  const DWORD changed = read_only ? (attributes | FILE_ATTRIBUTE_READONLY) : (attributes & ~FILE_ATTRIBUTE_READONLY);
  // Clearing read-only from a file with no other attribute gives 0, which is replaced by
  // FILE_ATTRIBUTE_NORMAL; for example, 0x1 becomes 0 and then 0x80.
  return SetFileAttributesW(Widen(path).c_str(), changed != 0 ? changed : FILE_ATTRIBUTE_NORMAL) != FALSE;
}

bool SameFileBytes(const std::string& a, const std::string& b) {
  // A missing file on either side gives false, even when both are missing.
  if (!PathExists(a) || !PathExists(b)) return false;
  return ReadFileBytes(a) == ReadFileBytes(b);
}

bool GetFileTimes(const std::string& path, FileTimes* times) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  // On failure, times is left untouched.
  if (!GetFileAttributesExW(Widen(path).c_str(), GetFileExInfoStandard, &data)) return false;
  times->creation = UnixSeconds(data.ftCreationTime);
  times->access = UnixSeconds(data.ftLastAccessTime);
  times->write = UnixSeconds(data.ftLastWriteTime);
  return true;
}

bool CopyFileTo(const std::string& from, const std::string& to) {
  return CopyFileW(Widen(from).c_str(), Widen(to).c_str(), FALSE) != FALSE;
}

}  // namespace zve2e
