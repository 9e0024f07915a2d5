#!/usr/bin/env bash
# Benchmark of the update path and the game start (not a test): builds what it needs, serves
# run wizard archives of 1, 64 and 256 MiB through the end-to-end bench's nginx, runs the real
# ZVUpdate26.exe under Wine through the parameter launcher, and prints in one run:
#   - the update path (download, SHA-1, write, extract) of the 64 MiB archive beside a bare
#     1 MiB receive loop plus a native unzip of the same archive;
#   - the update wizard's peak memory (VmHWM of its Wine process, sampled from /proc) for the
#     1 MiB and the 256 MiB archive;
#   - the time to game (page under cscript -> starter control -> update wizard -> run wizard
#     started) beside a bare chain of as many process starts and one HTTP request.
# Each figure is the best of its rounds; each goal is printed with its ratio, met or not met.
# Usage: scripts/bench-update.sh [rounds]   (run scripts/setup.sh once first)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZV_BUILD_DIR:-$root/build}/win32
rounds=${1:-3}
python=/usr/bin/python3
site=$build/update-bench-site
servers=$build/update-bench-servers
scratch=$build/update-bench-scratch

echo "building..."
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
cmake --build "$build" --target zv_update_bench -j 2 >/dev/null
echo "making the archives (kept between runs)..."
"$python" "$root/tools/e2e/make_site.py" bench --portal "$build/generated/e2e/portal.json" \
  --wizard "$build/bin/zv_fakewizard_current.exe" --out "$site" --sizes 1,64,256

case_field() { awk -v n="bench_$1m" -v f="$2" '$1 == n {print $f}' "$site/cases.txt"; }
script_1m=$(case_field 1 2)
script_64m=$(case_field 64 2)
script_256m=$(case_field 256 2)
archive_64m_url=$(case_field 64 3)
archive_64m_host=$(echo "$archive_64m_url" | sed -E 's#^http://([^/]+)/.*#\1#')
archive_64m_path=$(echo "$archive_64m_url" | sed -E 's#^http://[^/]+##')
archive_64m_file=$site/cdn$archive_64m_path

stop_servers() { "$python" "$root/tools/e2e/e2e_servers.py" stop "$servers" >/dev/null 2>&1 || true; }
"$python" "$root/tools/e2e/e2e_servers.py" start "$servers" --site "$site" >/dev/null
trap 'stop_servers; rm -rf "$scratch"' EXIT
export ZV_E2E_SERVERS=$servers

# shellcheck source=wine-session.sh
. "$root/scripts/wine-session.sh"
zv_wine_session_start "$build/update-bench-prefix"
trap 'zv_wine_session_stop; stop_servers; rm -rf "$scratch"' EXIT
bench() { "$root/tools/wine/wine-run.sh" "$build/bin/zv_update_bench.exe" "$@" | tee -a "$scratch/figures.txt"; }
# The best (lowest) value of a figure over every round printed so far.
figure() { awk -v n="$1" '$1 == "figure" && $2 == n && (v == "" || $3 < v) {v = $3} END {print v}' "$scratch/figures.txt"; }
verdict() { awk -v r="$1" -v g="$2" 'BEGIN {print (r <= g) ? "met" : "NOT MET"}'; }
mkdir -p "$scratch"
: > "$scratch/figures.txt"
proxy="http://127.0.0.1:$(awk '$1 == "proxy" {print $2}' "$servers/servers.txt")"

# The virtual display has no window manager, and Wine waits up to 2 s for one to withdraw a
# closed window it would hand to a manager (a desktop's manager answers at once). The prefix
# keeps Wine from handing windows to a manager; the time to game is printed once without that
# setting too, at the end.
wm_key='HKCU\Software\Wine\X11 Driver'
wine reg add "$wm_key" /v Managed /d N /f >/dev/null 2>&1

# The machine is shared: every round runs all four measurements one after another, and each
# figure is the best of its rounds.
echo
echo "== update path: 64 MiB archive ($(case_field 64 4) bytes), $rounds rounds =="
for i in $(seq 1 "$rounds"); do
  echo "round $i"
  bench update "$script_64m" 1
  http_proxy=$proxy bench fetch "$archive_64m_host" "$archive_64m_path" 1
  rm -rf "$scratch/unzip"
  start=$(date +%s.%N)
  unzip -o -qq "$archive_64m_file" -d "$scratch/unzip"
  end=$(date +%s.%N)
  t=$(awk -v a="$start" -v b="$end" 'BEGIN {printf "%.4f", b - a}')
  printf "  native unzip                          round 1: %7.3f s\n" "$t"
  echo "figure native_unzip $t" >> "$scratch/figures.txt"
  rm -rf "$scratch/unzip"
done
update_run=$(figure update_run)
current_run=$(figure current_run)
bare_fetch=$(figure bare_fetch)
best_unzip=$(figure native_unzip)
path_time=$(awk -v a="$update_run" -v b="$current_run" 'BEGIN {printf "%.4f", a - b}')
bare_sum=$(awk -v a="$bare_fetch" -v b="$best_unzip" 'BEGIN {printf "%.4f", a + b}')
path_ratio=$(awk -v a="$path_time" -v b="$bare_sum" 'BEGIN {printf "%.2f", a / b}')
echo
echo "  best of $rounds rounds:"
echo "  update wizard fetching the run wizard: $update_run s; with the run wizard current: $current_run s"
echo "  update path (the difference):          $path_time s"
echo "  bare fetch $bare_fetch s + native unzip $best_unzip s = $bare_sum s"
echo "  its download steps: fetcher $(figure steps_fetch) s, + SHA-1 $(figure steps_fetch_hash) s," \
  "+ SHA-1 + write $(figure steps_fetch_hash_write) s (SHA-1 alone in memory $(figure steps_hash_memory) s)"
echo "  ratio $path_ratio (goal at most 1.25): $(verdict "$path_ratio" 1.25)"

echo
echo "== peak memory of ZVUpdate26.exe (VmHWM of its Wine process, sampled from /proc) =="
peak_of() {
  local script=$1 out=$scratch/peak.txt stop=$scratch/peak.stop
  rm -f "$out" "$stop"
  "$python" "$root/tools/updatebench/peak_memory.py" ZVUpdate26.exe "$out" "$stop" &
  local sampler=$!
  bench update "$script" 1 --no-baseline >/dev/null
  touch "$stop"
  wait "$sampler"
  awk 'BEGIN {m = 0} {if ($2 > m) m = $2} END {print m}' "$out"
}
peak_1m=$(peak_of "$script_1m")
peak_256m=$(peak_of "$script_256m")
memory_ratio=$(awk -v a="$peak_256m" -v b="$peak_1m" 'BEGIN {printf "%.3f", a / b}')
echo "  1 MiB archive ($(case_field 1 4) bytes):     $peak_1m KiB"
echo "  256 MiB archive ($(case_field 256 4) bytes): $peak_256m KiB"
echo "  ratio $memory_ratio (goal at most 1.05): $(verdict "$memory_ratio" 1.05)"

echo
echo "== time to game, run wizard current, $rounds rounds =="
for i in $(seq 1 "$rounds"); do
  bench game "$script_1m" 1
  bench chain "$script_1m" 1
done
game=$(figure time_to_game)
chain=$(figure bare_chain)
game_ratio=$(awk -v a="$game" -v b="$chain" 'BEGIN {printf "%.2f", a / b}')
echo "  best of $rounds rounds: time to game $game s; bare chain $chain s"
echo "  ratio $game_ratio (goal at most 1.5): $(verdict "$game_ratio" 1.5)"

wine reg delete "$wm_key" /v Managed /f >/dev/null 2>&1
: > "$scratch/figures.txt"
bench game "$script_1m" 1 >/dev/null
echo "  for comparison, with Wine handing the dialog to the absent window manager:" \
  "time to game $(figure time_to_game) s (one round)"
