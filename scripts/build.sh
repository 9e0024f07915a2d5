#!/usr/bin/env bash
# Sets up a Debian 12 machine (as root), builds the kit and puts what ships into out/win32 (or
# ZV_OUT_DIR), stripped of symbols: the three Windows programs, and in portal/ the operator's
# publishing tool zvpublish (native) with the demo run wizard (portal/ZVWizard24.exe and its
# newer build portal/newer/ZVWizard24.exe).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZV_BUILD_DIR:-$root/build}
out=${ZV_OUT_DIR:-$root/out/win32}
jobs=$(nproc)

"$root/scripts/setup.sh"

cmake -S "$root" -B "$build/win32" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
cmake --build "$build/win32" -j "$jobs"

# The publishing tool runs on the operator's Linux machine: a native release build of its own.
cmake -S "$root" -B "$build/publisher" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build/publisher" -j "$jobs" --target zvpublish

# ship SOURCE DEST STRIP: a copy without symbols (the build trees keep theirs).
ship() {
  mkdir -p "$(dirname "$2")"
  "$3" --strip-all -o "$2" "$1"
}

# Only what ships: earlier builds also left test programs here.
mkdir -p "$out"
find "$out" -maxdepth 1 -type f \( -name '*.exe' -o -name '*.dll' \) -delete
rm -rf "$out/portal"
for binary in ZVStarter26.dll ZVUpdate26.exe ZVUninst18.exe; do
  ship "$build/win32/bin/$binary" "$out/$binary" i686-w64-mingw32-strip
done
ship "$build/publisher/bin/zvpublish" "$out/portal/zvpublish" strip
ship "$build/win32/bin/demo/ZVWizard24.exe" "$out/portal/ZVWizard24.exe" i686-w64-mingw32-strip
ship "$build/win32/bin/demo/newer/ZVWizard24.exe" "$out/portal/newer/ZVWizard24.exe" i686-w64-mingw32-strip

echo "What ships is in $out:"
(cd "$out" && find . -type f -printf '  %-28P %8s bytes\n' | sort)
