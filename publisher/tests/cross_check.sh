#!/usr/bin/env bash
# Cross-checks what zvpublish writes with tools independent of it: the hash list's entry and
# the script's WizardFileHash decipher with openssl to the sha1sum of the archive, unzip lists
# the one item, a sealed value deciphers with openssl's Triple-DES to the plain one, and the
# command's exit codes and messages for a good and a broken release.
# Usage: cross_check.sh <zvpublish> <run wizard exe>
set -euo pipefail

zvpublish=$1
wizard=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
hex_of() { od -An -v -tx1 | tr -d ' \n'; }

"$zvpublish" release --wizard "$wizard" --site "$work/site" >"$work/release.out"
site=$work/site
script=$site/gamepatch01.zarvo.example/Zarvo/ZVUpdate.htm
list=$site/gamepatch01.zarvo.example/Zarvo/ZVUpdate_hash.htm
archive=$site/download-cdn.zarvo.example/Common/Zarvo/ZVWizard24.zip
for f in "$script" "$list" "$archive"; do [ -f "$f" ] || fail "missing $f"; done
[ "$(find "$site" -type f | wc -l)" = 3 ] || fail "files other than the release's three: $(find "$site" -type f)"

# Digests: AES-128-CBC under the patch servers' key and vector.
key_hex=$(printf %s 'key=M7c;Pd1&Xv3Q' | hex_of)
iv_hex=$(printf %s 'iv%T8*wHb4Nq!s6Y' | hex_of)
expected=$(sha1sum "$archive" | cut -d' ' -f1)
decipher() { printf '%s\n' "$1" | openssl enc -d -aes-128-cbc -K "$key_hex" -iv "$iv_hex" -a -A | hex_of; }
entry=$(tr -d '\r' <"$list" | sed -n 's/^ZVWizard24\.exe\.zip=//p')
[ -n "$entry" ] || fail "no ZVWizard24.exe.zip entry in the hash list"
[ "$(decipher "$entry")" = "$expected" ] || fail "hash list entry deciphers to $(decipher "$entry"), sha1sum says $expected"
script_hash=$(tr -d '\r' <"$script" | sed -n 's/^WizardFileHash *//p')
[ "$(decipher "$script_hash")" = "$expected" ] || fail "script digest does not decipher to $expected"
tr -d '\r' <"$list" | grep -qx 'CheckType=0' || fail "hash list has no CheckType=0"
grep -q $'^\\[ZarvoUpdateFile\\]\r$' "$script" || fail "script has no header line"

# The archive lists with unzip: exactly the run wizard, unpacked to the executable's bytes.
unzip -l "$archive" >"$work/list.out"
items=$(awk 'NR > 3 && $4 != "" && $1 ~ /^[0-9]+$/ { print $4 }' "$work/list.out")
[ "$items" = "ZVWizard24.exe" ] || fail "unzip lists: $items"
unzip -p "$archive" ZVWizard24.exe | cmp -s - "$wizard" || fail "the item is not the executable"
unzip -tq "$archive" >/dev/null || fail "unzip -t finds the archive damaged"

# Sealed values: Triple-DES-CBC under the starter's pass-key, as openssl deciphers them.
seal_key=$(printf %s 'qorpwandeltsik          ' | hex_of)
seal_iv=$(printf %s 'qorpwand' | hex_of)
for plain in 1 "http://gamepatch01.zarvo.example:30109/Zarvo/ZVUpdate.htm" "exactly8"; do
  sealed=$("$zvpublish" seal "$plain")
  got=$(printf %s "$sealed" | xxd -r -p | openssl enc -d -des-ede3-cbc -K "$seal_key" -iv "$seal_iv")
  [ "$got" = "$plain" ] || fail "sealed \"$plain\" deciphers to \"$got\""
  [ "$("$zvpublish" unseal "$sealed")" = "$plain" ] || fail "unseal of \"$plain\""
done

# check: the good release passes; a broken one is named, with exit 1.
"$zvpublish" check --site "$site" >"$work/check.out" || fail "check of the good release: $(cat "$work/check.out")"
grep -q '^OK: ' "$work/check.out" || fail "check says: $(cat "$work/check.out")"
sed -i 's/ZarvoAvatar/OtherGame/' "$script"
set +e
"$zvpublish" check --site "$site" >"$work/check.out"
code=$?
set -e
[ "$code" = 1 ] || fail "check of a broken release exits $code"
grep -q 'program name mismatch' "$work/check.out" || fail "check says: $(cat "$work/check.out")"

# Refusals leave nothing behind.
set +e
"$zvpublish" release --wizard "$wizard" --site "$work/refused" --wizard-url http://elsewhere.example/a.zip 2>"$work/err"
code=$?
set -e
[ "$code" = 1 ] || fail "refused release exits $code"
grep -q 'outside the accepted bases' "$work/err" || fail "refusal says: $(cat "$work/err")"
[ ! -e "$work/refused" ] || [ -z "$(find "$work/refused" -type f)" ] || fail "a refused release left files"
# A sample page is written only for an address whose pages the control serves.
"$zvpublish" page --out "$work/page" >"$work/page.out" || fail "page: $(cat "$work/page.out")"
grep -q 'allowed page origin' "$work/page.out" || fail "page says: $(cat "$work/page.out")"
for page_url in https://www.zarvo.example.evil.test/start.html https://www.zarvo.example@evil.test/ file:///C:/start.html; do
  set +e
  "$zvpublish" page --out "$work/foreign-page" --page-url "$page_url" 2>"$work/err"
  code=$?
  set -e
  [ "$code" = 1 ] || fail "page for $page_url exits $code"
  grep -q 'would refuse a page' "$work/err" || fail "page for $page_url says: $(cat "$work/err")"
  [ ! -e "$work/foreign-page" ] || fail "a refused page left files"
done
echo "cross-checks passed"
