#!/usr/bin/env bash
# Makes the release-signature tests' reference data with openssl and sha256sum, independent
# of the code under test:
#   <sample_dir>/release_script.htm   a CP949 update-information script (CR LF lines)
#   <sample_dir>/release_hash.htm     its hash-information list
#   <sample_dir>/release_sign.htm     their signature file, serial 7, signed by key "first"
#                                     with `openssl pkeyutl -sign -rawin`
#   <sample_dir>/release_<name>.pem   the keys' private key files (PKCS #8, as openssl writes)
#   <keys_inc>                        C++ table rows {name, seed hex, public key hex, key id hex}
# The keys come from fixed seeds, so every build makes the same files.
# Usage: make_release_vectors.sh <sample_dir> <keys_inc>
set -euo pipefail

sample_dir=$1
keys_inc=$2
mkdir -p "$sample_dir"

hex_of() { od -An -v -tx1 | tr -d ' \n'; }
# Hex digits on stdin as raw bytes.
unhex() { local h; h=$(cat); printf "$(printf %s "$h" | sed 's/../\\x&/g')"; }
# A PKCS #8 Ed25519 private key of a 32-byte seed (hex): the fixed DER prefix and the seed.
pem_of_seed() {
  {
    echo "-----BEGIN PRIVATE KEY-----"
    printf '302e020100300506032b657004220420%s' "$1" | unhex | openssl base64
    echo "-----END PRIVATE KEY-----"
  }
}
public_hex() { openssl pkey -in "$1" -pubout -outform DER | tail -c 32 | hex_of; }

{
  echo "// Made by make_release_vectors.sh with openssl: {name, seed, public key, key id}."
  for name in first second stranger; do
    seed=$(printf 'zvkit release test key %s' "$name" | sha256sum | cut -c1-64)
    pem="$sample_dir/release_$name.pem"
    pem_of_seed "$seed" >"$pem"
    public=$(public_hex "$pem")
    key_id=$(printf %s "$public" | unhex | sha256sum | cut -c1-16)
    printf '{"%s", "%s", "%s", "%s"},\n' "$name" "$seed" "$public" "$key_id"
  done
} >"$keys_inc.tmp"

script="$sample_dir/release_script.htm"
list="$sample_dir/release_hash.htm"
printf '[ZarvoUpdateFile]\r\nProgramName        ZarvoAvatar\r\n' >"$script"
printf 'DisplayName        ' >>"$script"
printf '\xc0\xda\xb8\xa3\xba\xb8 \xbd\xc3\xc7\xe8\r\n' >>"$script"  # CP949 Korean text
printf 'WizardVersion      1.0.2.3\r\n' >>"$script"
printf '[ZarvoHashInfo]\r\nZVWizard24.exe.zip=/s8bh6Pq81wzBw2Uqr3d+9iwIxyax5lGC72zKnFWuO0=\r\n\r\n' >"$list"
printf '[ZarvoHashConfig]\r\nCheckType=0\r\n' >>"$list"

pem="$sample_dir/release_first.pem"
key_id=$(public_hex "$pem" | unhex | sha256sum | cut -c1-16)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'ZarvoReleaseSignature 1\nserial %s\nkey %s\nscript %s\nhashlist %s\n' 7 "$key_id" \
  "$(sha256sum <"$script" | cut -c1-64)" "$(sha256sum <"$list" | cut -c1-64)" >"$work/message"
openssl pkeyutl -sign -inkey "$pem" -rawin -in "$work/message" -out "$work/signature"
printf '[ZarvoReleaseSignature]\r\nSerial=7\r\nKeyId=%s\r\nSignature=%s\r\n' "$key_id" \
  "$(hex_of <"$work/signature")" >"$sample_dir/release_sign.htm"

mv "$keys_inc.tmp" "$keys_inc"
