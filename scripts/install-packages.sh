#!/usr/bin/env bash
# Installs the Debian packages that building, testing, packaging and running Inventory Control
# need, only those that are missing. Quiet and safe to run again. The Debian package is made by
# CPack with dpkg-shlibdeps (dpkg-dev) and file; its desktop entry is checked with
# desktop-file-validate (desktop-file-utils). The fuzz targets are built with clang and its
# libFuzzer (libclang-rt-14-dev). The tests run a second time on a throwaway PostgreSQL cluster
# (postgresql, with amcheck from postgresql-contrib). The window tests run with Noto Sans Mono as
# the monospace font (fonts-noto-mono), a fixed font that does not call itself fixed: the ledger
# must line up in it too.
set -euo pipefail

packages=(
  g++ cmake ninja-build
  qt6-base-dev qt6-qpa-plugins libqt6sql6-sqlite libqt6sql6-psql
  libsqlite3-dev sqlite3
  libpq-dev postgresql postgresql-contrib
  fonts-dejavu-core fonts-noto-mono
  dpkg-dev file desktop-file-utils
  clang libclang-rt-14-dev
)

if ! command -v dpkg >/dev/null 2>&1; then
  echo "install-packages: not a Debian system; make sure these are installed: ${packages[*]}" >&2
  exit 0
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg -s "$package" 2>/dev/null | grep -q '^Status: install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi
echo "Installing ${missing[*]} ..."
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
