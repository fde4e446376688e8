#!/usr/bin/env bash
# Builds Inventory Control with warnings as errors (in build/), runs every test on a database
# file and again on a throwaway PostgreSQL server (scripts/test-postgres.sh), runs them once
# more on a database file in a build checked by AddressSanitizer and UndefinedBehaviorSanitizer
# (in build-asan/), checks the Debian package (scripts/check-package.sh) and runs each fuzz
# target briefly (scripts/fuzz.sh, in build-fuzz/).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

# Each step says how long it took, so the whole run's time can be kept within its limit.
step() {
  local started=$SECONDS
  "$@"
  echo "test.sh: $* took $((SECONDS - started)) s" >&2
}

step ./scripts/install-packages.sh
# A compiler cache, where the machine has one, keeps a second run short.
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
step cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DIC_WERROR=ON "${launcher[@]}"
step cmake --build build
step ctest --test-dir build --output-on-failure
step ./scripts/test-postgres.sh build
# Under AddressSanitizer and UBSan: any report (a memory error, a leak, undefined behaviour)
# stops the test that made it, and the run fails.
step ./scripts/test-sanitized.sh
# The Debian package: built, unpacked and started offscreen (no display needed).
step ./scripts/check-package.sh
# Each fuzz target for a few seconds: a crash or a broken property fails the run.
step ./scripts/fuzz.sh 10
echo "test.sh: all steps passed in $SECONDS s" >&2
