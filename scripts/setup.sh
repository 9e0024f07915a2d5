#!/usr/bin/env bash
# Installs everything the builds and tests need on a Debian 12 machine (run as root).
# Idempotent: a second run only checks. Third-party pieces that Debian does not package
# for mingw (Crypto++, minizip sources) are built from Debian's source packages and cached
# outside the clone, keyed by their version, so repeated runs skip them.
set -euo pipefail

ZVKIT_DEPS=${ZVKIT_DEPS:-/var/cache/zvkit}
export DEBIAN_FRONTEND=noninteractive

log() { printf '[setup] %s\n' "$*"; }

need_root() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup.sh must run as root (it installs Debian packages)" >&2
    exit 1
  fi
}

PACKAGES=(
  build-essential cmake ninja-build pkg-config dpkg-dev
  g++-mingw-w64-i686 mingw-w64-tools libz-mingw-w64-dev
  wine wine32:i386 xvfb x11-utils locales
  googletest libcrypto++-dev zlib1g-dev libminizip-dev
  # The publishing tool reads releases over HTTP; parsers are fuzzed with clang's libFuzzer
  # (llvm gives the symboliser that puts file and line into a finding's stack trace).
  libcurl4-openssl-dev clang libclang-rt-14-dev llvm
  # Reference tools and servers for the tests.
  openssl python3 zip p7zip-full nginx curl xxd
  # Window tests: Korean glyphs for Wine's dialogs, and screenshots of the virtual display.
  fonts-nanum imagemagick
  # Pictures of the programs are drawn at build time.
  python3-pil
)

packages_missing() {
  local p
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || return 0
  done
  return 1
}

add_source_entries() {
  # Source packages are needed for the mingw builds of Crypto++ and minizip.
  # Returns 0 when it added an entry (the package lists then need an update).
  local src=/etc/apt/sources.list.d/zvkit-src.sources
  [ -f "$src" ] && return 1
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > "$src"
  else
    grep -h '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' > /etc/apt/sources.list.d/zvkit-src.list
    touch "$src"
  fi
  return 0
}

install_packages() {
  local update=0
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
    update=1
  fi
  add_source_entries && update=1
  packages_missing && update=1
  if [ "$update" = 1 ]; then
    log "apt-get update"
    apt-get update -qq
  fi
  if packages_missing; then
    log "installing packages"
    # Packaged services (nginx) must not start system-wide: the tests run their own.
    local policy=/usr/sbin/policy-rc.d added_policy=0
    if [ ! -e "$policy" ]; then
      printf '#!/bin/sh\nexit 101\n' > "$policy" && chmod +x "$policy" && added_policy=1
    fi
    apt-get install -y -qq --no-install-recommends "${PACKAGES[@]}" >/dev/null
    if [ "$added_policy" = 1 ]; then rm -f "$policy"; fi
  fi
}

setup_locale() {
  if ! locale -a 2>/dev/null | grep -qi '^ko_KR\.utf-\?8$'; then
    log "generating ko_KR.UTF-8"
    sed -i 's/^# *ko_KR.UTF-8 UTF-8/ko_KR.UTF-8 UTF-8/' /etc/locale.gen
    grep -q '^ko_KR.UTF-8 UTF-8' /etc/locale.gen || echo 'ko_KR.UTF-8 UTF-8' >> /etc/locale.gen
    locale-gen >/dev/null
  fi
}

source_versions() { # package -> its source versions, newest first
  apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -Vru
}

fetch_source() { # package version dest-dir
  local pkg=$1 version=$2 dest=$3 work dir
  work=$(mktemp -d)
  if ! (cd "$work" && apt-get source --download-only -qq "$pkg=$version" >/dev/null 2>&1 &&
        dpkg-source -x --no-check ./*.dsc src >/dev/null 2>&1); then
    rm -rf "$work"
    return 1
  fi
  dir="$work/src"
  rm -rf "$dest"
  mv "$dir" "$dest"
  rm -rf "$work"
}

# cached_or_built <package> <cache-name> <marker-file> <build-function>
# Uses a cached build of any source version of the package, else builds from the newest
# version whose source can be downloaded (an archive may no longer serve older ones).
cached_or_built() {
  local pkg=$1 name=$2 marker=$3 build=$4 version tag
  local versions
  versions=$(source_versions "$pkg")
  [ -n "$versions" ] || { echo "no source package for $pkg" >&2; exit 1; }
  for version in $versions; do
    tag=${version//:/_}
    if [ -f "$ZVKIT_DEPS/$name-$tag/$marker" ]; then
      ln -sfn "$ZVKIT_DEPS/$name-$tag" "$ZVKIT_DEPS/$name"
      return 0
    fi
  done
  local src="$ZVKIT_DEPS/.src-$pkg"
  for version in $versions; do
    if fetch_source "$pkg" "$version" "$src"; then
      tag=${version//:/_}
      log "building $name from $pkg $version"
      rm -rf "$ZVKIT_DEPS/$name-$tag.tmp"
      "$build" "$src" "$ZVKIT_DEPS/$name-$tag.tmp"
      rm -rf "$ZVKIT_DEPS/$name-$tag"
      mv "$ZVKIT_DEPS/$name-$tag.tmp" "$ZVKIT_DEPS/$name-$tag"
      rm -rf "$src"
      ln -sfn "$ZVKIT_DEPS/$name-$tag" "$ZVKIT_DEPS/$name"
      return 0
    fi
  done
  echo "could not download any source version of $pkg" >&2
  exit 1
}

build_cryptopp_mingw() { # src dest
  local src=$1 dest=$2 lib="" candidate
  log "compiling Crypto++ for mingw (about two minutes)"
  if ! make -C "$src" -j"$(nproc)" CXX=i686-w64-mingw32-g++-posix AR=i686-w64-mingw32-ar \
      RANLIB=i686-w64-mingw32-ranlib CXXFLAGS="-O2 -DNDEBUG" static > "$ZVKIT_DEPS/cryptopp-build.log" 2>&1; then
    tail -n 30 "$ZVKIT_DEPS/cryptopp-build.log" >&2
    echo "Crypto++ build failed; see $ZVKIT_DEPS/cryptopp-build.log" >&2
    exit 1
  fi
  for candidate in "$src/libcrypto++.a" "$src/libcryptopp.a"; do
    [ -f "$candidate" ] && { lib=$candidate; break; }
  done
  [ -n "$lib" ] || { echo "Crypto++ build produced no static library" >&2; exit 1; }
  mkdir -p "$dest/include/cryptopp" "$dest/lib"
  cp "$src"/*.h "$dest/include/cryptopp/"
  cp "$lib" "$dest/lib/libcrypto++.a"
}

copy_minizip_sources() { # src dest
  cp -r "$1/contrib/minizip" "$2"
}

main() {
  need_root
  mkdir -p "$ZVKIT_DEPS"
  install_packages
  setup_locale
  cached_or_built libcrypto++ cryptopp-mingw-posix lib/libcrypto++.a build_cryptopp_mingw
  cached_or_built zlib minizip-src unzip.c copy_minizip_sources
  log "dependencies ready in $ZVKIT_DEPS"
}

main "$@"
