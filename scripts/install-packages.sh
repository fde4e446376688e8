#!/usr/bin/env bash
# Installs the Debian packages that building, testing, packaging and running Inventory Control
# need, only those that are missing. Quiet and safe to run again. The Debian package is made by
# CPack with dpkg-shlibdeps (dpkg-dev) and file; its desktop entry is checked with
# desktop-file-validate (desktop-file-utils). The fuzz targets are built with clang and its
# libFuzzer (libclang-rt-14-dev). The tests run a second time on a throwaway PostgreSQL cluster
# (postgresql, with amcheck from postgresql-contrib). The window tests run with Noto Sans Mono as
# the monospace font (fonts-noto-mono), a fixed font that does not call itself fixed: the ledger
# must line up in it too. The report tests read the PDF files the program writes with pdftotext
# (poppler-utils).
set -euo pipefail

packages=(
  g++ cmake ninja-build
  qt6-base-dev qt6-qpa-plugins libqt6sql6-sqlite libqt6sql6-psql
  libsqlite3-dev sqlite3
  libpq-dev postgresql postgresql-contrib
  fonts-dejavu-core fonts-noto-mono poppler-utils
  dpkg-dev file desktop-file-utils
  clang libclang-rt-14-dev
)
# The test of a share that keeps its locks on the computer that mounts it mounts one with sshfs
# through a throwaway sshd on 127.0.0.1 (scripts/loopback-sshfs.sh). Only where FUSE can mount:
# elsewhere that test is skipped, saying why.
if [ -c /dev/fuse ]; then
  packages+=(sshfs openssh-server)
fi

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
