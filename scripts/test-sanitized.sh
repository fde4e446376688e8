#!/usr/bin/env bash
# Builds Inventory Control with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/
# and runs every test there on a database file. A memory error, a leak or undefined behaviour
# stops the test that made it with a report, and the run fails. Leaks inside the system's own
# libraries (fonts, the display) are passed over (scripts/sanitizer-leaks.supp); leaks of the
# program are not.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O1 \
  -DIC_WERROR=ON -DIC_SANITIZE=ON "${launcher[@]}" >/dev/null
cmake --build build-asan

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitizer-leaks.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir build-asan --output-on-failure
