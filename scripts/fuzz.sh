#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang++ in build-fuzz/ and runs each for SECONDS
# seconds (default 60), or only the targets named:
#
#   ./scripts/fuzz.sh [SECONDS] [fuzz_text_file fuzz_location ...]
#
# Each target starts from its seeds (fuzz/seeds/<target>/) and the inputs earlier runs kept
# (build-fuzz/corpus/<target>/). An input that crashes a target, trips AddressSanitizer or
# UBSan, breaks a property the target checks or takes over 2 seconds is kept as
# build-fuzz/findings/<target>-...; the script then names it and fails. Run one again with
#   build-fuzz/fuzz/<target> build-fuzz/findings/<target>-<file>
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

seconds=60
if [ $# -gt 0 ] && [[ "$1" =~ ^[0-9]+$ ]]; then
  seconds="$1"
  shift
fi
all=(fuzz_text_file fuzz_settings_line fuzz_location fuzz_about fuzz_help_topic fuzz_numeric_check
  fuzz_date_reading fuzz_transfer_reader)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")

launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-fuzz -G Ninja -DIC_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" >/dev/null
cmake --build build-fuzz -j2 --target "${targets[@]}"

mkdir -p build-fuzz/findings
failed=()
for target in "${targets[@]}"; do
  corpus="build-fuzz/corpus/$target"
  seeds="fuzz/seeds/$target"
  mkdir -p "$corpus"
  [ -d "$seeds" ] || seeds=""
  # Settings lines are read up to 64 KB: inputs that long test the limit.
  max_len=8192
  [ "$target" = fuzz_settings_line ] && max_len=70000
  log="build-fuzz/$target.log"
  start=$(date +%s)
  set +e
  "build-fuzz/fuzz/$target" -max_total_time="$seconds" -timeout=2 -rss_limit_mb=2048 -max_len="$max_len" \
    -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$target-" "$corpus" $seeds >"$log" 2>&1
  code=$?
  set -e
  took=$(($(date +%s) - start))
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
  if [ "$code" -eq 0 ]; then
    echo "fuzz: $target: ${took} s, ${runs:-?} inputs, nothing found"
  else
    echo "fuzz: $target: ${took} s, ${runs:-?} inputs, FOUND (exit $code): see $log"
    grep -E "ERROR|property does not hold|runtime error|Test unit written" "$log" | head -n 5 | sed 's/^/fuzz:   /'
    failed+=("$target")
  fi
done
[ ${#failed[@]} -eq 0 ] || { echo "fuzz: findings in ${failed[*]}" >&2; exit 1; }
