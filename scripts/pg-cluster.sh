# Sourced by the scripts that need a throwaway PostgreSQL cluster (test-postgres.sh,
# bench-postgres.sh): made on a private port with Debian's cluster tools, run as the postgres user
# (initdb refuses root), started without crash safety, and stopped and dropped when the script
# exits, also when it fails or is cut short. After `pg_cluster_start NAME`, pg_cluster_uri holds
# the server's base URI ("postgresql://postgres@127.0.0.1:PORT/"). The first port tried is
# IC_TEST_PG_PORT (54329 by default).

pg_cluster_version="$(ls /usr/lib/postgresql | sort -V | tail -n 1)"
pg_cluster_name=""
pg_cluster_uri=""
pg_cluster_as_root=()
if [ "$(id -u)" -ne 0 ]; then
  pg_cluster_as_root=(sudo)
fi

pg_cluster_stop() {
  if [ -n "$pg_cluster_name" ]; then
    "${pg_cluster_as_root[@]}" pg_dropcluster --stop "$pg_cluster_version" "$pg_cluster_name" >/dev/null 2>&1 || true
  fi
}

pg_cluster_start() {
  local port="${IC_TEST_PG_PORT:-54329}"
  # The first free port from there on.
  while pg_lsclusters -h | awk '{print $3}' | grep -qx "$port" || (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do
    port=$((port + 1))
  done
  pg_cluster_name="$1"
  trap pg_cluster_stop EXIT

  "${pg_cluster_as_root[@]}" pg_createcluster "$pg_cluster_version" "$pg_cluster_name" -p "$port" --start-conf=manual \
    -- --auth=trust --encoding=UTF8 --locale=C.UTF-8 >/dev/null
  # A cluster that is thrown away needs no crash safety: no waits for the disk.
  "${pg_cluster_as_root[@]}" pg_ctlcluster "$pg_cluster_version" "$pg_cluster_name" start -- \
    -o "-c fsync=off -c full_page_writes=off -c synchronous_commit=off"
  # Every database is made from template1: with amcheck there, Repair Database checks indexes.
  psql -q -X -v ON_ERROR_STOP=1 "postgresql://postgres@127.0.0.1:$port/template1" \
    -c "CREATE EXTENSION IF NOT EXISTS amcheck"
  pg_cluster_uri="postgresql://postgres@127.0.0.1:$port/"
}
