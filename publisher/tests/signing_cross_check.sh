#!/usr/bin/env bash
# Cross-checks release signatures with openssl, independent of the kit's code: a key from
# `zvpublish keygen` is one openssl reads, with the public key keygen printed; a signature from
# `zvpublish release --key` verifies with `openssl pkeyutl -verify -rawin` over the message a
# shell script makes from the published files (and fails over a changed one); a signature that
# openssl makes with its own key passes `zvpublish check --public-key` (the update wizard's
# verification code) and sets the serial the next release follows.
# Usage: signing_cross_check.sh <zvpublish> <run wizard exe>
set -euo pipefail

zvpublish=$1
wizard=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
hex_of() { od -An -v -tx1 | tr -d ' \n'; }
unhex() { local h; h=$(cat); printf "$(printf %s "$h" | sed 's/../\\x&/g')"; }
raw_public_hex() { openssl pkey -in "$1" -pubout -outform DER | tail -c 32 | hex_of; }
# message <serial> <key id>: the signed message of the site's script and hash list.
message() {
  printf 'ZarvoReleaseSignature 1\nserial %s\nkey %s\nscript %s\nhashlist %s\n' "$1" "$2" \
    "$(sha256sum <"$script" | cut -c1-64)" "$(sha256sum <"$list" | cut -c1-64)"
}
field() { tr -d '\r' <"$signature" | sed -n "s/^$1=//p"; }

site=$work/site
folder=$site/gamepatch01.zarvo.example/Zarvo
script=$folder/ZVUpdate.htm
list=$folder/ZVUpdate_hash.htm
signature=$folder/ZVUpdate_sign.htm

# keygen: the printed public key is the one openssl finds in the key file.
public=$("$zvpublish" keygen --out "$work/release.pem" 2>/dev/null)
[ "$(raw_public_hex "$work/release.pem")" = "$public" ] || fail "keygen printed $public, openssl reads another key"
[ "$(stat -c %a "$work/release.pem")" = 600 ] || fail "the key file is readable by others"

# release --key: openssl verifies the signature over the message made here.
"$zvpublish" release --wizard "$wizard" --site "$site" --key "$work/release.pem" >"$work/release.out"
[ "$(field Serial)" = 1 ] || fail "first serial is $(field Serial)"
key_id=$(printf %s "$public" | unhex | sha256sum | cut -c1-16)
[ "$(field KeyId)" = "$key_id" ] || fail "key id $(field KeyId), expected $key_id"
openssl pkey -in "$work/release.pem" -pubout -out "$work/public.pem"
field Signature | unhex >"$work/signature.bin"
message 1 "$key_id" >"$work/message"
openssl pkeyutl -verify -pubin -inkey "$work/public.pem" -rawin -in "$work/message" -sigfile "$work/signature.bin" \
  >/dev/null || fail "openssl does not verify zvpublish's signature"
message 2 "$key_id" >"$work/message2"
if openssl pkeyutl -verify -pubin -inkey "$work/public.pem" -rawin -in "$work/message2" \
  -sigfile "$work/signature.bin" >/dev/null 2>&1; then
  fail "openssl verifies the signature over another serial"
fi
"$zvpublish" check --site "$site" --public-key "$public" >"$work/check.out" || fail "check: $(cat "$work/check.out")"

# A signature made by openssl with its own key, written by this script.
openssl genpkey -algorithm ed25519 -out "$work/openssl.pem"
openssl_public=$(raw_public_hex "$work/openssl.pem")
openssl_id=$(printf %s "$openssl_public" | unhex | sha256sum | cut -c1-16)
message 7 "$openssl_id" >"$work/message"
openssl pkeyutl -sign -inkey "$work/openssl.pem" -rawin -in "$work/message" -out "$work/openssl.bin"
printf '[ZarvoReleaseSignature]\r\nSerial=7\r\nKeyId=%s\r\nSignature=%s\r\n' "$openssl_id" \
  "$(hex_of <"$work/openssl.bin")" >"$signature"
"$zvpublish" check --site "$site" --public-key "$public;$openssl_public" >"$work/check.out" ||
  fail "openssl's signature is refused: $(cat "$work/check.out")"
grep -q 'release 7 is signed' "$work/check.out" || fail "check says: $(cat "$work/check.out")"
set +e
"$zvpublish" check --site "$site" --public-key "$public" >"$work/check.out"
code=$?
set -e
[ "$code" = 1 ] || fail "check with the other key exits $code"
grep -q 'signature refused' "$work/check.out" || fail "check says: $(cat "$work/check.out")"

# The next release follows the serial that openssl's signature set.
"$zvpublish" release --wizard "$wizard" --site "$site" --key "$work/release.pem" >/dev/null
[ "$(field Serial)" = 8 ] || fail "serial after 7 is $(field Serial)"
echo "signing cross-checks passed"
