#!/usr/bin/env bash
# Runs the benchmarks (build/bench/ic-bench, or the one in IC_BUILD_DIR) on a throwaway PostgreSQL
# cluster (pg-cluster.sh): ic-bench makes its databases there and drops them, then the cluster is
# dropped. Arguments go to ic-bench ("--area store --area vendors", "--tsv").
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${IC_BUILD_DIR:-$root/build}"

# shellcheck source=pg-cluster.sh
. "$root/scripts/pg-cluster.sh"
pg_cluster_start "icbench-$$"

"$build/bench/ic-bench" --server "$pg_cluster_uri" "$@"
