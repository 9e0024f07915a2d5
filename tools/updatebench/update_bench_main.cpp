// zv_update_bench: the figures of scripts/bench-update.sh (a benchmark, never a test). It
// drives the real programs through the end-to-end bench (tools/e2e) and the starter's page
// machinery, and runs the bare loops they are compared with, in the same Wine:
//
//   zv_update_bench update SCRIPT_URL ROUNDS [--no-baseline]
//       the update wizard through the parameter launcher, with an older run wizard in place
//       (so the archive of the script is fetched, verified and extracted) and, unless
//       --no-baseline, with the current one (nothing fetched); best seconds of each
//   zv_update_bench fetch HOST PATH ROUNDS
//       a bare Winsock receive loop with 1 MiB receives, through the bench's proxy; then, for
//       the profile, the update wizard's own steps one by one: its WinInet fetcher alone, with
//       the SHA-1 verifier fed, and with the archive written as well
//   zv_update_bench game SCRIPT_URL ROUNDS
//       a page under cscript drives the registered starter control until the run wizard
//       has logged its start (the reported Windows version is NT 5.x, so the control starts
//       the update wizard itself); the DLL is registered for the run and unregistered after
//   zv_update_bench chain URL ROUNDS
//       the bare chain: zv_chain_link, zv_chain_fetch (the request), zv_chain_link
//
// The bench's servers are named by ZV_E2E_SERVERS. Output: lines for people, and one
// "figure <name> <value>" line per result for the script. Exit status 0, or 1 when a run did
// not end as it must (the figures would mean nothing then).
#include <windows.h>
#include <winsock2.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench_servers.h"
#include "e2e_support.h"
#include "fetch_wininet.h"
#include "file_hash_info.h"
#include "starter_test_support.h"
#include "wizard_bench.h"
#include "zv_file.h"

namespace {

constexpr DWORD kReceiveBufferSize = 1 << 20;
constexpr DWORD kRunTimeoutMs = 300000;

double Now() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void Figure(const char* name, double value) {
  std::printf("figure %s %.4f\n", name, value);
  std::fflush(stdout);
}

int Fail(const std::string& why) {
  std::printf("FAILED: %s\n", why.c_str());
  std::fflush(stdout);
  return 1;
}

double Best(const std::vector<double>& times) {
  double best = times.empty() ? 0 : times[0];
  for (double t : times) best = t < best ? t : best;
  return best;
}

// Waits until the fake run wizard's log holds count runs; false after timeout_ms. Polls
// often, since the moment it appears ends the measured time.
bool WaitForLoggedRuns(const zve2e::CFakeWizardLog& log, size_t count, DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  while (log.Runs().size() < count) {
    if (GetTickCount() - start >= timeout_ms) return false;
    Sleep(1);
  }
  return true;
}

// Waits until no program of this name runs, so that rounds never overlap.
void WaitUntilGone(const char* program) {
  const DWORD start = GetTickCount();
  while (!zvstartertest::ProcessesNamed(program).empty() && GetTickCount() - start < 30000) Sleep(10);
  zvstartertest::EndProcessesNamed(program);
}

// One start of the update wizard; its seconds from the launcher's start to the update
// wizard's end, or a negative value when it did not reach the run wizard.
double TimeUpdateWizard(const std::string& script_url, zve2e::FakeWizardVariant installed) {
  zve2e::RemoveRunWizardFolder();
  if (!zve2e::PlaceRunWizard(installed)) return -1;
  zve2e::CFakeWizardLog log;
  zve2e::LaunchOptions options;
  options.params = zve2e::WithParam(zve2e::SiteParams(zve2e::SiteCase::kCurrent), "AvatarURL", script_url);
  options.environment = zve2e::BenchEnvironment(log.path());
  options.program_timeout_ms = kRunTimeoutMs;
  zve2e::CLauncherRun run;
  const double start = Now();
  if (!run.Start(options, 60000)) return -1;
  const long exit_code = run.WaitForProgram(kRunTimeoutMs);
  const double seconds = Now() - start;
  const bool reached = WaitForLoggedRuns(log, 1, 30000) && log.Runs()[0].load_result == 0;
  WaitUntilGone("ZVWizard24.exe");
  if (exit_code != 0 || !reached) {
    std::printf("update wizard ended with %ld, run wizard %s\n%s\n", exit_code, reached ? "started" : "not started",
                run.Output().c_str());
    return -1;
  }
  return seconds;
}

int RunUpdate(const std::string& script_url, int rounds, bool baseline) {
  std::vector<double> updating, current;
  for (int i = 0; i < rounds; ++i) {
    const double t = TimeUpdateWizard(script_url, zve2e::FakeWizardVariant::kOlder);
    if (t < 0) return Fail("the update wizard did not update the run wizard");
    updating.push_back(t);
    std::printf("  update wizard, run wizard fetched     round %d: %7.3f s\n", i + 1, t);
    if (!baseline) continue;
    const double c = TimeUpdateWizard(script_url, zve2e::FakeWizardVariant::kCurrent);
    if (c < 0) return Fail("the update wizard did not start the current run wizard");
    current.push_back(c);
    std::printf("  update wizard, run wizard current     round %d: %7.3f s\n", i + 1, c);
  }
  Figure("update_run", Best(updating));
  if (baseline) Figure("current_run", Best(current));
  zve2e::RemoveRunWizardFolder();
  return 0;
}

// The bare receive loop: one GET through the proxy, every receive into a 1 MiB buffer.
double TimeBareFetch(const std::string& host, const std::string& path, int64_t* bytes) {
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return -1;
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(zve2e::Servers().proxy_port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::unique_ptr<char[]> buffer(new char[kReceiveBufferSize]);
  const std::string request = "GET http://" + host + path + " HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n";
  const double start = Now();
  double seconds = -1;
  if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
      send(s, request.data(), static_cast<int>(request.size()), 0) == static_cast<int>(request.size())) {
    int64_t total = 0;
    for (;;) {
      const int got = recv(s, buffer.get(), kReceiveBufferSize, 0);
      if (got <= 0) break;
      total += got;
    }
    seconds = Now() - start;
    *bytes = total;
  }
  closesocket(s);
  return seconds;
}

enum class FetchSteps { kFetch, kFetchHash, kFetchHashWrite };

// The update wizard's download loop with some of its steps: its fetcher reading 1 MiB
// pieces through the proxy, the verifier fed, the archive written to a scratch file.
double TimeWizardSteps(const std::string& url, FetchSteps steps) {
  std::unique_ptr<char[]> piece(new char[kReceiveBufferSize]);
  const std::string scratch = zve2e::Narrow(zve2e::OwnDirectory()) + "zv_update_bench_archive.tmp";
  const double start = Now();
  CZVGetHTTP fetcher;
  if (fetcher.Open(url.c_str(), 0) != ZVFR_SUCCESS) return -1;
  CFileHashInfo verifier;
  CZVFile file;
  if (steps == FetchSteps::kFetchHashWrite && !file.Open(scratch.c_str(), CZVFile::kCreateEmpty)) return -1;
  for (;;) {
    uint32_t received = 0;
    if (fetcher.Read(piece.get(), kReceiveBufferSize, &received) != ZVFR_SUCCESS) return -1;
    if (steps != FetchSteps::kFetch) verifier.Update(piece.get(), received);
    if (steps == FetchSteps::kFetchHashWrite && !file.Write(piece.get(), received)) return -1;
    if (received < kReceiveBufferSize) break;
  }
  verifier.VerifyStream(scratch, false, nullptr);
  file.Close();
  const double seconds = Now() - start;
  DeleteFileA(scratch.c_str());
  return seconds;
}

int RunFetch(const std::string& host, const std::string& path, int rounds) {
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return Fail("no Winsock");
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    int64_t bytes = 0;
    const double t = TimeBareFetch(host, path, &bytes);
    if (t < 0) return Fail("the bare fetch failed");
    times.push_back(t);
    std::printf("  bare recv loop, 1 MiB receives        round %d: %7.3f s  %8.1f MB/s (%lld bytes with header)\n",
                i + 1, t, bytes / t / 1048576.0, static_cast<long long>(bytes));
  }
  Figure("bare_fetch", Best(times));
  WSACleanup();

  // The verifier alone, over 64 MiB already in memory.
  {
    std::unique_ptr<char[]> block(new char[kReceiveBufferSize]);
    for (DWORD i = 0; i < kReceiveBufferSize; ++i) block[i] = static_cast<char>(i * 131 + (i >> 9));
    std::vector<double> hash_times;
    for (int i = 0; i < rounds; ++i) {
      CFileHashInfo verifier;
      const double start = Now();
      for (int j = 0; j < 64; ++j) verifier.Update(block.get(), kReceiveBufferSize);
      verifier.VerifyStream("x", false, nullptr);
      hash_times.push_back(Now() - start);
    }
    std::printf("  SHA-1 of 64 MiB in memory              best: %7.3f s\n", Best(hash_times));
    Figure("steps_hash_memory", Best(hash_times));
  }

  const std::string url = "http://" + host + path;
  const struct {
    FetchSteps steps;
    const char* label;
    const char* figure;
  } kSteps[] = {
      {FetchSteps::kFetch, "update wizard's fetcher, 1 MiB reads", "steps_fetch"},
      {FetchSteps::kFetchHash, " + SHA-1 of every piece", "steps_fetch_hash"},
      {FetchSteps::kFetchHashWrite, " + SHA-1 + archive written", "steps_fetch_hash_write"},
  };
  for (const auto& step : kSteps) {
    std::vector<double> step_times;
    for (int i = 0; i < rounds; ++i) {
      const double t = TimeWizardSteps(url, step.steps);
      if (t < 0) return Fail(std::string("the fetch failed: ") + step.label);
      step_times.push_back(t);
    }
    std::printf("  %-38s best: %7.3f s\n", step.label, Best(step_times));
    Figure(step.figure, Best(step_times));
  }
  return 0;
}

// What a portal page writes into the control before RunGame: the site's parameters, the
// sealed ones sealed, the script URL the given one.
std::string PageParams(const std::string& script_url) {
  const zve2e::ParamList site =
      zve2e::WithParam(zve2e::SiteParams(zve2e::SiteCase::kCurrent), "AvatarURL", script_url);
  std::string body;
  for (const auto& param : site) {
    const std::string& name = param.first;
    if (name == "GameTitle") continue;
    if (name == "ProgName" || name == "AvatarURL" || name == "RunMode" || name == "UpdateURL") {
      body += "starter." + name + " = " + zvstartertest::JsString(zvstartertest::Sealed(param.second, "%2B")) + ";\n";
    } else if (name == "StatisticsURL") {
      body += "starter.AddParam('StatisticsURL', " + zvstartertest::JsString(param.second) + ");\n";
    } else {
      body += "starter." + name + " = " + zvstartertest::JsString(param.second) + ";\n";
    }
  }
  return body + "starter.ServIP = '10.20.30.40'; starter.ServPort = '30000';\n";
}

// The bench's environment with this program's folder (the update wizard's) on the path.
zve2e::CChildEnvironment EnvironmentWithPath(const std::string& log_path) {
  zve2e::CChildEnvironment environment = zve2e::BenchEnvironment(log_path);
  wchar_t path[8192];
  const DWORD length = GetEnvironmentVariableW(L"PATH", path, 8192);
  const std::string system_path = length > 0 && length < 8192 ? zve2e::Narrow(path) : std::string();
  environment.Set("PATH", zve2e::Narrow(zve2e::OwnDirectory()) + ";" + system_path);
  return environment;
}

int RunGame(const std::string& script_url, int rounds) {
  if (zvstartertest::Regsvr32(false) != 0) return Fail("the starter control cannot be registered");
  int result = 0;
  {
    zvstartertest::CReportedWindowsVersion xp("winxp");
    if (!xp.ok()) return Fail("the reported Windows version cannot be set");
    std::vector<double> times;
    for (int i = 0; i < rounds && result == 0; ++i) {
      zve2e::RemoveRunWizardFolder();
      if (!zve2e::PlaceRunWizard(zve2e::FakeWizardVariant::kCurrent)) return Fail("no run wizard in place");
      zve2e::CFakeWizardLog log;
      const zve2e::CChildEnvironment environment = EnvironmentWithPath(log.path());
      zvstartertest::CPageScript page(PageParams(script_url) + "starter.RunGame();\n");
      const double start = Now();
      if (!page.Start(&environment)) return Fail("cscript cannot be started");
      const bool reached = WaitForLoggedRuns(log, 1, 60000);
      const double t = Now() - start;
      page.Wait(30000);
      WaitUntilGone("ZVUpdate26.exe");
      WaitUntilGone("ZVWizard24.exe");
      if (!reached || log.Runs()[0].load_result != 0) {
        result = Fail("the run wizard was not started with its parameters: " + page.Output());
        break;
      }
      times.push_back(t);
      std::printf("  page -> control -> update wizard -> run wizard  round %d: %7.3f s\n", i + 1, t);
    }
    if (result == 0) Figure("time_to_game", Best(times));
  }
  zvstartertest::Regsvr32(true);
  zve2e::RemoveRunWizardFolder();
  return result;
}

int RunChain(const std::string& url, int rounds) {
  std::vector<double> times;
  const std::wstring link = zve2e::OwnDirectory() + L"zv_chain_link.exe";
  for (int i = 0; i < rounds; ++i) {
    zve2e::CFakeWizardLog marker;  // only its fresh path is used
    DeleteFileW(zve2e::Widen(marker.path()).c_str());
    const zve2e::CChildEnvironment environment = zve2e::BenchEnvironment(marker.path());
    const std::wstring command = zve2e::QuoteArgument(link) + L" 3 " + zve2e::QuoteArgument(zve2e::Widen(url)) +
                                 L" " + zve2e::QuoteArgument(zve2e::Widen(marker.path()));
    zve2e::CChildProcess first;
    const double start = Now();
    if (!first.Start(command, std::wstring(), nullptr, &environment)) return Fail("zv_chain_link cannot be started");
    const DWORD waited = GetTickCount();
    while (GetFileAttributesW(zve2e::Widen(marker.path()).c_str()) == INVALID_FILE_ATTRIBUTES) {
      if (GetTickCount() - waited > 60000) return Fail("the chain did not reach its last link");
      Sleep(1);
    }
    const double t = Now() - start;
    first.Wait(30000);
    WaitUntilGone("zv_chain_link.exe");
    WaitUntilGone("zv_chain_fetch.exe");
    const std::string text = zve2e::ReadFileBytes(marker.path());
    if (text.find("ok") == std::string::npos) return Fail("the chain's request failed: " + text);
    times.push_back(t);
    std::printf("  bare chain, 3 starts and 1 request                round %d: %7.3f s\n", i + 1, t);
  }
  Figure("bare_chain", Best(times));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (!zve2e::Servers().running()) return Fail("the bench's servers are not running (ZV_E2E_SERVERS)");
  if (mode == "update" && argc >= 4) {
    const bool baseline = !(argc > 4 && std::string(argv[4]) == "--no-baseline");
    return RunUpdate(argv[2], std::atoi(argv[3]), baseline);
  }
  if (mode == "fetch" && argc == 5) return RunFetch(argv[2], argv[3], std::atoi(argv[4]));
  if (mode == "game" && argc == 4) return RunGame(argv[2], std::atoi(argv[3]));
  if (mode == "chain" && argc == 4) return RunChain(argv[2], std::atoi(argv[3]));
  std::fprintf(stderr, "usage: zv_update_bench update|fetch|game|chain ... (see the source's head)\n");
  return 2;
}
