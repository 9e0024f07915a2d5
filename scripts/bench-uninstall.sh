#!/usr/bin/env bash
# Speed benchmark of the uninstaller (not a test): builds ZVUninst18 and its benchmark driver,
# makes the same tree twice in one Wine prefix (200 folders of 100 small files: 20,000 files),
# times the real program removing one copy (started, confirmed and finished through its
# windows as a person would) and "cmd /c rmdir /s /q" removing the other, and prints both
# times with their ratio. Rounds take turns at which goes first; the disk is settled before
# each timing. Figures vary with what else the machine does: compare within one round.
# Usage: scripts/bench-uninstall.sh [rounds (3)] [folders (200)] [files per folder (100)]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZV_BUILD_DIR:-$root/build}/win32
rounds=${1:-3}
folders=${2:-200}
files=${3:-100}
goal=1.2

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
cmake --build "$build" --target uninstall_bench -j 2 >/dev/null

# shellcheck source=wine-session.sh
. "$root/scripts/wine-session.sh"
zv_wine_session_start "$build/wineprefix"
bench_host=$WINEPREFIX/drive_c/zv_uninstall_bench
bench_windows='C:\zv_uninstall_bench'
trap 'zv_wine_session_stop; rm -rf "$bench_host"' EXIT

# One tree of small files, made on the host (fast, and the same bytes for both copies).
make_tree() {
  local top=$1 folder
  mkdir -p "$top"
  for folder in $(seq 1 "$folders"); do
    mkdir "$top/folder$folder"
    (cd "$top/folder$folder" && for file in $(seq 1 "$files"); do printf 'data %d\n' "$file" > "file$file.dat"; done)
  done
}

echo "$((folders * files)) files in $folders folders, $rounds round(s)"
ratios=()
for round in $(seq 1 "$rounds"); do
  rm -rf "$bench_host"
  make_tree "$bench_host/uninstaller/game"
  make_tree "$bench_host/rmdir/game"
  sync
  order=rmdir-first
  [ $((round % 2)) -eq 0 ] && order=uninstaller-first
  echo "round $round ($order):"
  output=$("$root/tools/wine/wine-run.sh" "$build/bin/uninstall_bench.exe" \
    "$bench_windows\\uninstaller\\game" "$bench_windows\\rmdir\\game" "$goal" "$order") || true
  echo "$output"
  ratio=$(echo "$output" | sed -n 's/^ratio uninstaller \/ rmdir: \([0-9.]*\).*/\1/p')
  [ -n "$ratio" ] && ratios+=("$ratio")
done
# The median of the rounds' ratios: one round can be thrown far off by the machine's other work.
if [ ${#ratios[@]} -gt 0 ]; then
  printf '%s\n' "${ratios[@]}" | sort -n | awk -v goal="$goal" '
    { r[NR] = $1 }
    END {
      m = (NR % 2) ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2
      printf "median ratio over %d round(s): %.2f (goal at most %.2f: %s)\n", NR, m, goal, (m <= goal) ? "met" : "not met"
    }'
else
  echo "median ratio: not measured"
fi
