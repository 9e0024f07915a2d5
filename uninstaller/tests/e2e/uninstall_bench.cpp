// Benchmark (not a test): the real ZVUninst18 removing one install tree, driven through its
// windows by zv_uidriver as a person would, beside "cmd /c rmdir /s /q" removing a copy of
// the same tree in the same prefix. Prints both times and their ratio.
// scripts/bench-uninstall.sh makes the two trees and runs it.
// Each deletion starts after the host has written pending changes to disk (under Wine), so
// neither pays for the other's writing; the order can be swapped between rounds.
// Usage: uninstall_bench <tree for the uninstaller> <tree for rmdir> [goal ratio] [uninstaller-first]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "e2e_support.h"
#include "ui_driver_client.h"
#include "uninstaller_ui_texts.h"

namespace {

using namespace zve2e;

constexpr DWORD kStepTimeoutMs = 30000;
constexpr DWORD kDeletionTimeoutMs = 15 * 60 * 1000;

// Lets the host write out what earlier steps changed, so that it does not land in a timing.
void SettleDisk() {
  if (CHostShell::Available()) CHostShell::Run("sync", 120000);
}

double Now() {
  LARGE_INTEGER frequency;
  LARGE_INTEGER counter;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Seconds from the confirmation to the completion box, or a negative value on failure.
double TimeUninstaller(const std::string& tree) {
  const std::string game = "BenchGame" + std::to_string(GetCurrentProcessId());
  const std::string game_key = "HKLM\\Software\\Zarvo\\" + game;
  const std::string uninstall_key = "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Zarvo " + game;
  if (!RegAddString(game_key, "DestDir", tree) || !RegAddString(uninstall_key, "DisplayName", game)) {
    std::fprintf(stderr, "the registry entries could not be written\n");
    return -1;
  }
  double seconds = -1;
  CChildProcess uninstaller;
  SettleDisk();
  if (uninstaller.Start(QuoteArgument(OwnDirectory() + L"ZVUninst18.exe") + L" " + Widen("UNINSTALL=" + game))) {
    const CUiDriver ui(uninstaller.pid());
    const std::string confirm_title = game + " Uninstaller";
    if (ui.ReadDialog(confirm_title, kStepTimeoutMs).found() && ui.Press(confirm_title, "yes", kStepTimeoutMs) == 0) {
      const double start = Now();
      const UiWindow done = ui.ReadDialog(kDoneCaption, kDeletionTimeoutMs);
      if (done.found()) seconds = Now() - start;
      else std::fprintf(stderr, "no completion box:\n%s\n", done.output.c_str());
      ui.Press(kDoneCaption, "ok", kStepTimeoutMs);
    } else {
      std::fprintf(stderr, "the confirmation box was not answered\n");
    }
    if (uninstaller.Wait(kStepTimeoutMs) != 0) std::fprintf(stderr, "the uninstaller did not end with 0\n");
  } else {
    std::fprintf(stderr, "ZVUninst18.exe could not be started\n");
  }
  RegDeleteTree(game_key);
  RegDeleteTree(uninstall_key);
  return seconds;
}

// Seconds "cmd /c rmdir /s /q" takes from its start to its end, or a negative value.
double TimeRmdir(const std::string& tree) {
  wchar_t system[MAX_PATH];
  const UINT length = GetSystemDirectoryW(system, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return -1;
  const std::wstring command =
      QuoteArgument(std::wstring(system) + L"\\cmd.exe") + L" /c rmdir /s /q " + QuoteArgument(Widen(tree));
  CChildProcess cmd;
  SettleDisk();
  const double start = Now();
  if (!cmd.Start(command)) return -1;
  const long status = cmd.Wait(kDeletionTimeoutMs);
  const double seconds = Now() - start;
  return status == 0 ? seconds : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: uninstall_bench <tree for the uninstaller> <tree for rmdir> [goal ratio] [uninstaller-first]\n");
    return 2;
  }
  const std::string uninstaller_tree = argv[1];
  const std::string rmdir_tree = argv[2];
  const double goal = argc > 3 ? std::atof(argv[3]) : 1.2;

  const bool uninstaller_first = argc > 4 && std::string(argv[4]) == "uninstaller-first";

  double rmdir_seconds = 0;
  double uninstaller_seconds = 0;
  if (uninstaller_first) {
    uninstaller_seconds = TimeUninstaller(uninstaller_tree);
    rmdir_seconds = TimeRmdir(rmdir_tree);
  } else {
    rmdir_seconds = TimeRmdir(rmdir_tree);
    uninstaller_seconds = TimeUninstaller(uninstaller_tree);
  }
  const bool rmdir_done = !PathExists(rmdir_tree);
  const bool uninstaller_done = !PathExists(uninstaller_tree);

  std::printf("%-34s %8.2f s%s\n", "cmd /c rmdir /s /q", rmdir_seconds, rmdir_done ? "" : "  (tree left behind)");
  std::printf("%-34s %8.2f s%s\n", "ZVUninst18 (yes -> completion box)", uninstaller_seconds,
              uninstaller_done ? "" : "  (tree left behind)");
  if (rmdir_seconds <= 0 || uninstaller_seconds <= 0 || !rmdir_done || !uninstaller_done) {
    std::printf("ratio: not measured\n");
    return 1;
  }
  const double ratio = uninstaller_seconds / rmdir_seconds;
  std::printf("ratio uninstaller / rmdir: %.2f (goal at most %.2f: %s)\n", ratio, goal,
              ratio <= goal ? "met" : "not met");
  return 0;
}
