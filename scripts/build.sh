#!/usr/bin/env bash
# Sets up a Debian 12 machine (as root), builds the kit and puts its three Windows programs
# into out/win32 (or ZV_OUT_DIR).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZV_BUILD_DIR:-$root/build}
out=${ZV_OUT_DIR:-$root/out/win32}

"$root/scripts/setup.sh"

cmake -S "$root" -B "$build/win32" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
cmake --build "$build/win32" -j "$(nproc)"

# The deliverables only; the test programs and helpers stay in the build tree.
mkdir -p "$out"
for binary in ZVStarter26.dll ZVUpdate26.exe ZVUninst18.exe; do
  cp "$build/win32/bin/$binary" "$out/"
done
echo "Windows binaries are in $out:"
ls -1 "$out"
