#!/usr/bin/env bash
# Builds the Debian package of Inventory Control on a Debian machine: installs what is missing,
# builds the program (Release, in build/) and makes build/package/inventory-control_<version>_<arch>.deb
# with CPack, its dependencies computed by dpkg-shlibdeps. The last line printed is the package's path.
# Install it with:  sudo apt install ./build/package/inventory-control_*.deb
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

./scripts/install-packages.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build
rm -rf build/package
(cd build && cpack -G DEB -B "$root/build/package" >/dev/null)

packages=(build/package/inventory-control_*.deb)
if [ ${#packages[@]} -ne 1 ] || [ ! -f "${packages[0]}" ]; then
  echo "package: expected one package in build/package, found: ${packages[*]}" >&2
  exit 1
fi
echo "${packages[0]}"
