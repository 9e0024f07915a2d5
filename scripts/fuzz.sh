#!/usr/bin/env bash
# Builds the libFuzzer targets of the parsers that read outside data (clang, AddressSanitizer,
# UndefinedBehaviorSanitizer) in build/fuzz (or ZV_BUILD_DIR/fuzz) and runs them:
#   scripts/fuzz.sh          replays every target over its seed corpus, as CI does
#   scripts/fuzz.sh 600      fuzzes every target for 600 seconds, one after the other
# ZV_FUZZ_RUNS=N ends each target after N executions (with a time: whichever comes first);
# ZV_FUZZ_TARGETS="a b" runs only those targets. New inputs go to <build>/corpus/<target>,
# findings (crash-, leak-, timeout-, oom- files) to <build>/findings/<target>: never into the
# repository. Prints executions and findings per target; exits 1 when anything was found.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZV_BUILD_DIR:-$root/build}/fuzz
seconds=${1:-}
runs=${ZV_FUZZ_RUNS:-}
jobs=${ZV_JOBS:-$(nproc)}

if [ -n "$seconds" ] && ! [[ "$seconds" =~ ^[0-9]+$ ]]; then
  echo "usage: $0 [seconds per target]" >&2
  exit 2
fi

CC=${ZV_FUZZ_CC:-clang} CXX=${ZV_FUZZ_CXX:-clang++} \
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZV_FUZZ=ON >/dev/null
cmake --build "$build" --target zv_fuzzers -j "$jobs"

# The number of inputs one run executed: libFuzzer's final statistics, else its last
# progress line.
executions_of() {
  local log=$1 count
  count=$(sed -n 's/^stat::number_of_executed_units: *\([0-9]*\).*/\1/p' "$log" | tail -n 1)
  if [ -z "$count" ]; then
    count=$(sed -n 's/^#\([0-9]*\).*/\1/p' "$log" | tail -n 1)
  fi
  echo "${count:-0}"
}

if [ -n "$seconds" ] && [ -n "$runs" ]; then
  mode="${seconds} s or $runs executions per target"
elif [ -n "$seconds" ]; then
  mode="${seconds} s per target"
elif [ -n "$runs" ]; then
  mode="$runs executions per target"
else
  mode="corpus replay"
fi

# A campaign keeps no allocation stacks (a third of the time of the allocating targets);
# replaying a finding, `<build>/bin/<target> <finding>`, prints them in full.
if [ -n "$seconds" ] || [ -n "$runs" ]; then
  export ASAN_OPTIONS=${ASAN_OPTIONS:-malloc_context_size=0}
fi

found_any=0
rows=()
while read -r name corpus max_len; do
  [ -n "$name" ] || continue
  if [ -n "${ZV_FUZZ_TARGETS:-}" ] && [[ " $ZV_FUZZ_TARGETS " != *" $name "* ]]; then
    continue
  fi
  findings=$build/findings/$name
  mkdir -p "$findings"
  log=$build/logs/$name.log
  mkdir -p "$(dirname "$log")"
  before=$(find "$findings" -type f | wc -l)
  options=(-print_final_stats=1 -artifact_prefix="$findings/")
  if [ -z "$seconds" ] && [ -z "$runs" ]; then
    inputs=("$corpus")
    options+=(-runs=0)
  else
    work=$build/corpus/$name
    mkdir -p "$work"
    inputs=("$work" "$corpus")
    [ -n "$seconds" ] && options+=(-max_total_time="$seconds")
    [ -n "$runs" ] && options+=(-runs="$runs")
    [ "${max_len:-0}" -gt 0 ] && options+=(-max_len="$max_len")
  fi
  printf '==== %s (%s)\n' "$name" "$mode"
  status=0
  "$build/bin/$name" "${options[@]}" "${inputs[@]}" >"$log" 2>&1 || status=$?
  after=$(find "$findings" -type f | wc -l)
  new=$((after - before))
  if [ "$status" -ne 0 ] && [ "$new" -eq 0 ] && ! grep -q 'libFuzzer: run interrupted' "$log"; then
    new=1  # it stopped on a fault without leaving an input behind (not when stopped by hand)
  fi
  if [ "$new" -gt 0 ]; then
    found_any=1
    tail -n 40 "$log"
  fi
  rows+=("$(printf '%-28s %14s %9s' "$name" "$(executions_of "$log")" "$new")")
done <"$build/fuzzers.txt"

printf '\n%-28s %14s %9s\n' target executions findings
printf '%s\n' "${rows[@]}"
printf '(%s; logs in %s/logs, findings in %s/findings)\n' "$mode" "$build" "$build"
exit "$found_any"
