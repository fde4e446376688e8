#!/usr/bin/env bash
# Runs the built test suite (in the build folder given, build/ by default) against a throwaway
# PostgreSQL cluster (pg-cluster.sh), handed to the tests through IC_TEST_ENGINE and IC_TEST_PG
# (each test case makes a database of its own there and drops it). Further arguments go to ctest.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
shift || true

# shellcheck source=pg-cluster.sh
. "$root/scripts/pg-cluster.sh"
pg_cluster_start "ictest-$$"

IC_TEST_ENGINE=postgres IC_TEST_PG="$pg_cluster_uri" \
  ctest --test-dir "$build" --output-on-failure "$@"
