#!/usr/bin/env bash
# The contention harness over a share that keeps its locks on the computer that mounts it: one
# folder served by a throwaway sshd on 127.0.0.1 (scripts/loopback-sshfs.sh) and mounted twice
# with sshfs. First every workstation opens the database through one mount (its locks kept in one
# place, as on one computer), then half of them through each mount (two computers).
#
#   scripts/contention-sshfs.sh [BUILD_DIR [ic-contention options]]
#
# BUILD_DIR is build/ unless given; the options are --workers 4 --operations 2000
# --clear-every 100 unless given. Exits 77 where this computer cannot mount the share; otherwise
# 0 once both runs are done, whatever they found (each prints PASS or FAIL and its figures).
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
[ $# -gt 0 ] && shift
options=("$@")
[ ${#options[@]} -gt 0 ] || options=(--workers 4 --operations 2000 --clear-every 100)
harness="$build/bench/ic-contention"
[ -x "$harness" ] || { echo "contention-sshfs: build $harness first (cmake --build $build --target ic-contention)" >&2; exit 2; }

work="$(mktemp -d)"
mkdir "$work/state" "$work/export" "$work/a" "$work/b"
trap '"$root/scripts/loopback-sshfs.sh" unmount "$work/state" "$work/a" "$work/b"; rm -rf "$work"' EXIT
"$root/scripts/loopback-sshfs.sh" mount "$work/state" "$work/export" "$work/a" "$work/b" || exit $?

echo "== one sshfs mount: every workstation opens the file through $work/a"
"$harness" "${options[@]}" --database-paths "$work/a/one.db"
echo "== two sshfs mounts of one folder: workstation i through mount i mod 2"
"$harness" "${options[@]}" --database-paths "$work/a/two.db,$work/b/two.db"
exit 0
