#!/usr/bin/env bash
# The contention harness over a database on the suite's PostgreSQL server (IC_TEST_PG, set by
# test-postgres.sh): makes a database of its own there, runs ic-contention --server on it with
# the other arguments, and drops it. Without a server (IC_TEST_ENGINE is not "postgres") it
# does nothing and exits 77, which ctest counts as skipped.
set -euo pipefail
harness="$1"
shift
if [ "${IC_TEST_ENGINE:-}" != "postgres" ]; then
  echo "contention on a server: skipped, the suite runs on the file"
  exit 77
fi
base="${IC_TEST_PG%/}/"
database="ic_contention_$$"
psql -q -X -v ON_ERROR_STOP=1 "${base}postgres" -c "CREATE DATABASE $database"
trap 'psql -q -X "${base}postgres" -c "DROP DATABASE IF EXISTS $database WITH (FORCE)" >/dev/null 2>&1 || true' EXIT
"$harness" --server "${base}${database}" "$@"
