#!/usr/bin/env bash
# Builds Inventory Control with warnings as errors (in build/) and runs every test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

./scripts/install-packages.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DIC_WERROR=ON
cmake --build build
ctest --test-dir build --output-on-failure
