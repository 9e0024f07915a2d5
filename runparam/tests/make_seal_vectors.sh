#!/usr/bin/env bash
# Makes sealed parameter values with openssl, independent of the code under test, as C++
# table rows {label, sealed hex text, plain text as hex, unseals}: Triple-DES-CBC under the
# starter's pass-key "qorpwandeltsik" (24 bytes of key material with ten blanks, the first 8
# as the vector), with openssl's padding unless the row turns it off to make a bad one.
# Usage: make_seal_vectors.sh <out.inc>
set -euo pipefail

out=$1
hex_of() { od -An -v -tx1 | tr -d ' \n'; }
key_hex=$(printf %s 'qorpwandeltsik          ' | hex_of)
iv_hex=$(printf %s 'qorpwand' | hex_of)
other_key_hex=$(printf %s 'qorpwandeltsiz          ' | hex_of)  # not only a parity bit away
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# row <label> <plain file> <unseals: true|false> [openssl options...]
row() {
  local label=$1 plain=$2 unseals=$3
  shift 3
  local key=$key_hex
  if [ "${1:-}" = "--other-key" ]; then
    key=$other_key_hex
    shift
  fi
  local sealed
  sealed=$(openssl enc -des-ede3-cbc -K "$key" -iv "$iv_hex" "$@" <"$plain" | hex_of | tr a-f A-F)
  printf '{"%s", "%s", "%s", %s},\n' "$label" "$sealed" "$(hex_of <"$plain")" "$unseals"
}

printf 'RunMode=1' >"$work/short"
printf '12345678' >"$work/block"
printf '\xc0\xda\xb8\xa3\xba\xb8 \xb0\xd4\xc0\xd3 50%%=;' >"$work/korean"   # CP949 text
: >"$work/empty"
printf 'before\0after' >"$work/nul"
head -c 4096 /dev/zero | tr '\0' 'x' >"$work/limit"
head -c 4097 /dev/zero | tr '\0' 'y' >"$work/over"
printf 'abcdefg\x09' >"$work/pad_nine"
printf 'abcdef\x03\x02' >"$work/pad_mixed"
printf 'abcdefg\x00' >"$work/pad_zero"
printf 'abcdefgh\x10\x10\x10\x10\x10\x10\x10\x10' >"$work/pad_sixteen"

{
  echo "// Made by make_seal_vectors.sh with openssl: {label, sealed hex, plain hex, unseals}."
  row short "$work/short" true
  row whole_block "$work/block" true
  row korean "$work/korean" true
  row empty "$work/empty" true
  row nul_inside "$work/nul" true
  row limit_4096 "$work/limit" true
  row over_4097 "$work/over" true
  row wrong_key "$work/short" false --other-key
  row pad_above_eight "$work/pad_nine" false -nopad
  row pad_bytes_differ "$work/pad_mixed" false -nopad
  row pad_zero "$work/pad_zero" false -nopad
  row pad_sixteen "$work/pad_sixteen" false -nopad
} >"$out.tmp"
mv "$out.tmp" "$out"
