#!/usr/bin/env bash
# Runs the built test suite (in the build folder given, build/ by default) against a throwaway
# PostgreSQL cluster: made on a private port with Debian's cluster tools, run as the postgres
# user (initdb refuses root), started, handed to the tests through IC_TEST_ENGINE and IC_TEST_PG
# (each test case makes a database of its own there and drops it), then stopped and dropped,
# also when the tests fail or the run is cut short. Further arguments go to ctest.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
shift || true

version="$(ls /usr/lib/postgresql | sort -V | tail -n 1)"
cluster="ictest-$$"
port="${IC_TEST_PG_PORT:-54329}"
# The first free port from there on.
while pg_lsclusters -h | awk '{print $3}' | grep -qx "$port" || (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do
  port=$((port + 1))
done

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi

cleanup() {
  "${as_root[@]}" pg_dropcluster --stop "$version" "$cluster" >/dev/null 2>&1 || true
}
trap cleanup EXIT

"${as_root[@]}" pg_createcluster "$version" "$cluster" -p "$port" --start-conf=manual \
  -- --auth=trust --encoding=UTF8 --locale=C.UTF-8 >/dev/null
# A cluster that is thrown away needs no crash safety: no waits for the disk.
"${as_root[@]}" pg_ctlcluster "$version" "$cluster" start -- \
  -o "-c fsync=off -c full_page_writes=off -c synchronous_commit=off"
# Every test database is made from template1: with amcheck there, Repair Database checks indexes.
psql -q -X -v ON_ERROR_STOP=1 "postgresql://postgres@127.0.0.1:$port/template1" \
  -c "CREATE EXTENSION IF NOT EXISTS amcheck"

IC_TEST_ENGINE=postgres IC_TEST_PG="postgresql://postgres@127.0.0.1:$port/" \
  ctest --test-dir "$build" --output-on-failure "$@"
