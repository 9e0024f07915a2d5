#!/usr/bin/env bash
# Throughput benchmark of the two HTTP fetchers (not a test). In one run against one nginx on
# loopback serving one 256 MiB file: the Windows benchmark program under Wine (bare recv loops
# of 4 KiB, 64 KiB and 1 MiB, bare InternetReadFile loops of 4 KiB and 1 MiB, both fetchers,
# the download manager into a file), the native build of the socket paths, and curl. Prints
# MB/s for each and the goal ratios with "met" or "not met"; stops everything it started.
# Exits 0 unless something fails to build or run. The machine is shared: each path counts its
# best round, and the ratios move by about a tenth from run to run.
# Usage: scripts/bench-net.sh [rounds, default 5]   (run scripts/setup.sh once first)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build_root=${ZV_BUILD_DIR:-$root/build}
build=$build_root/win32
native=$build_root/native-bench
rounds=${1:-5}
size=$((256 * 1024 * 1024))
servers=$build/net-bench-servers
goal=0.9

echo "building the benchmark programs (Windows and native, optimised)"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
cmake --build "$build" --target net_fetch_bench -j 2 >/dev/null
cmake -S "$root" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$native" --target net_fetch_bench -j 2 >/dev/null

stop_servers() { python3 "$root/tools/httpfault/test_servers.py" stop "$servers" >/dev/null 2>&1 || true; }
python3 "$root/tools/httpfault/test_servers.py" start "$servers" >/dev/null
results=$(mktemp)
trap 'stop_servers; rm -f "$servers/www/bench_256m.bin" "$results"' EXIT
head -c "$size" /dev/urandom > "$servers/www/bench_256m.bin"
port=$(awk '$1 == "nginx" {print $2}' "$servers/servers.txt")
url="http://127.0.0.1:$port/bench_256m.bin"

# shellcheck source=wine-session.sh
. "$root/scripts/wine-session.sh"
zv_wine_session_start "$build/wineprefix"
trap 'zv_wine_session_stop; stop_servers; rm -f "$servers/www/bench_256m.bin" "$results"' EXIT

echo "256 MiB from nginx on 127.0.0.1, $rounds rounds of each path, paths in turn"
echo "--- under Wine (Windows build)"
"$root/tools/wine/wine-run.sh" "$build/bin/net_fetch_bench.exe" "$url" "$size" "$rounds" |
  sed -e 's/\r$//' -e 's/\[\([a-z0-9_]*\)\]$/[wine_\1]/' | tee -a "$results"
echo "--- native (Linux build of the socket code)"
"$native/bin/net_fetch_bench" "$url" "$size" "$rounds" |
  sed -e 's/\[\([a-z0-9_]*\)\]$/[native_\1]/' | tee -a "$results"
echo "--- curl"
best=0
for i in $(seq 1 "$rounds"); do
  bytes_per_s=$(curl -sf -o /dev/null -w '%{speed_download}' "$url")
  rate=$(awk -v b="$bytes_per_s" 'BEGIN {printf "%.1f", b / 1048576}')
  printf '%-36s round %d: %8s MB/s\n' "curl (native)" "$i" "$rate"
  best=$(awk -v a="$best" -v b="$rate" 'BEGIN {print (b > a) ? b : a}')
done
printf '%-36s best:    %8.1f MB/s [curl]\n' "curl (native)" "$best" | tee -a "$results"

# The best MB/s of a path by its key.
best_of() { sed -n "s/.*best: *\([0-9.]*\) MB\/s \[$1\]\$/\1/p" "$results"; }
ratio_line() {  # label, numerator key, denominator key(s: the larger one counts)
  local label=$1 top=$2 bottom=0 key value
  shift 2
  for key in "$@"; do
    value=$(best_of "$key")
    bottom=$(awk -v a="$bottom" -v b="${value:-0}" 'BEGIN {print (b > a) ? b : a}')
  done
  awk -v label="$label" -v t="$(best_of "$top")" -v b="$bottom" -v g="$goal" 'BEGIN {
    if (b <= 0 || t == "") { printf "%-58s   n/a\n", label; exit }
    r = t / b
    printf "%-58s %5.2f  (goal >= %.1f: %s)\n", label, r, g, (r >= g) ? "met" : "not met" }'
}
echo "--- goals"
ratio_line "socket fetcher / bare 1 MiB recv, under Wine" wine_socket_fetcher wine_recv_1m
ratio_line "native socket fetcher / curl" native_socket_fetcher curl
ratio_line "WinInet fetcher / best bare InternetReadFile, under Wine" wine_wininet_fetcher wine_irf_4k wine_irf_1m
echo "--- for reference (no goal)"
awk -v t="$(best_of native_socket_fetcher)" -v b="$(best_of native_recv_1m)" \
  'BEGIN { if (b > 0) printf "%-58s %5.2f\n", "native socket fetcher / native bare 1 MiB recv", t / b }'
awk -v t="$(best_of wine_download_manager)" -v b="$(best_of wine_wininet_fetcher)" \
  'BEGIN { if (b > 0) printf "%-58s %5.2f\n", "download manager into a file / WinInet fetcher", t / b }'
