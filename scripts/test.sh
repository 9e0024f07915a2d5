#!/usr/bin/env bash
# Runs every test of the project on a Debian 12 machine (as root):
#   1. native build (GCC) and its unit tests,
#   2. the same under AddressSanitizer and UndefinedBehaviorSanitizer,
#   3. the fuzz targets (clang, libFuzzer) replayed over their seed corpora,
#   4. the 32-bit Windows build (mingw-w64) and its tests under Wine, on a virtual display.
# Installs what is missing first. Build trees go to build/ (or ZV_BUILD_DIR).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZV_BUILD_DIR:-$root/build}
jobs=$(nproc)

"$root/scripts/setup.sh"

step() { printf '\n==== %s ====\n' "$*"; }

configure_and_build() {
  local dir=$1
  shift
  cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

step "native build and tests"
configure_and_build "$build/native" -DCMAKE_BUILD_TYPE=Debug
ctest --test-dir "$build/native" --output-on-failure -j "$jobs"

step "native tests under AddressSanitizer and UndefinedBehaviorSanitizer"
configure_and_build "$build/sanitize" -DCMAKE_BUILD_TYPE=Debug -DZV_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$build/sanitize" --output-on-failure -j "$jobs"

step "fuzz targets over their seed corpora"
ZV_BUILD_DIR="$build" ZV_JOBS="$jobs" "$root/scripts/fuzz.sh"

step "Windows build and tests under Wine"
configure_and_build "$build/win32" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake"
# shellcheck source=wine-session.sh
. "$root/scripts/wine-session.sh"
zv_wine_session_start "$build/win32/wineprefix"
ctest --test-dir "$build/win32" --output-on-failure -j "$jobs"

step "all tests passed"
