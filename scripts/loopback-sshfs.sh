#!/usr/bin/env bash
# A folder of this computer served over SFTP by a throwaway sshd on 127.0.0.1 (its own host key
# and login key, made in STATE) and mounted with sshfs, once or more: each mount stands for
# another computer on a share that keeps its locks on the computer that mounts it. Used by the
# tests of the file-system check and by scripts/contention-sshfs.sh.
#
#   loopback-sshfs.sh mount STATE EXPORT MOUNTPOINT...   start sshd, mount EXPORT at each MOUNTPOINT
#   loopback-sshfs.sh unmount STATE MOUNTPOINT...        unmount each (if mounted) and stop sshd
#
# STATE, EXPORT and the mount points are existing, empty folders. Exits 77 with the reason on
# stderr when this computer cannot do it (no sshfs, no sshd, no /dev/fuse, FUSE refused), so a
# caller can skip saying why; on any failure nothing is left running or mounted.
set -uo pipefail

skip() {
  echo "loopback sshfs: $*" >&2
  exit 77
}

unmount_all() {
  local state="$1"
  shift
  for point in "$@"; do
    if mountpoint -q "$point" 2>/dev/null; then
      fusermount3 -u "$point" 2>/dev/null || fusermount -u "$point" 2>/dev/null || umount -l "$point" 2>/dev/null || true
    fi
  done
  if [ -f "$state/sshd.pid" ]; then
    kill "$(cat "$state/sshd.pid")" 2>/dev/null || true
    rm -f "$state/sshd.pid"
  fi
}

mount_all() {
  local state export
  state="$(cd "$1" && pwd)" || skip "no folder $1"
  export="$(cd "$2" && pwd)" || skip "no folder $2"
  shift 2
  [ $# -gt 0 ] || skip "no mount point given"

  command -v sshfs >/dev/null || skip "sshfs is not installed (apt-get install sshfs)"
  [ -x /usr/sbin/sshd ] || skip "sshd is not installed (apt-get install openssh-server)"
  [ -c /dev/fuse ] || skip "/dev/fuse is not there: FUSE cannot mount on this computer"
  [ -r /dev/fuse ] && [ -w /dev/fuse ] || skip "/dev/fuse cannot be opened by $(id -un)"
  command -v ssh-keygen >/dev/null || skip "ssh-keygen is not installed (apt-get install openssh-client)"

  ssh-keygen -q -t ed25519 -N '' -f "$state/host_key" </dev/null >/dev/null || skip "no host key could be made"
  ssh-keygen -q -t ed25519 -N '' -f "$state/login_key" </dev/null >/dev/null || skip "no login key could be made"
  cp "$state/login_key.pub" "$state/authorized_keys"
  chmod 600 "$state/authorized_keys"
  # sshd wants its privilege separation folder, which its service would make.
  if [ ! -d /run/sshd ]; then
    mkdir -p /run/sshd 2>/dev/null || skip "sshd needs /run/sshd, which $(id -un) cannot make"
  fi

  local port started=""
  for _ in $(seq 1 20); do
    port=$((20000 + RANDOM % 40000))
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && continue
    cat >"$state/sshd_config" <<EOF
ListenAddress 127.0.0.1
Port $port
HostKey $state/host_key
AuthorizedKeysFile $state/authorized_keys
PidFile $state/sshd.pid
AllowUsers $(id -un)
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
StrictModes no
UsePAM no
Subsystem sftp internal-sftp
EOF
    # sshd binds its port before it leaves for the background: a port taken meanwhile fails here.
    if /usr/sbin/sshd -f "$state/sshd_config" -E "$state/sshd.log"; then
      started=1
      break
    fi
  done
  [ -n "$started" ] || skip "sshd did not start: $(tail -n 1 "$state/sshd.log" 2>/dev/null)"

  for point in "$@"; do
    if ! sshfs -p "$port" \
      -o "IdentityFile=$state/login_key,StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null,BatchMode=yes,LogLevel=ERROR" \
      "$(id -un)@127.0.0.1:$export" "$point" 2>"$state/sshfs.log"; then
      local why
      why="$(tail -n 1 "$state/sshfs.log")"
      unmount_all "$state" "$@"
      skip "sshfs did not mount $export at $point: $why"
    fi
  done
}

case "${1:-}" in
mount)
  [ $# -ge 4 ] || { echo "usage: $0 mount STATE EXPORT MOUNTPOINT..." >&2; exit 2; }
  shift
  mount_all "$@"
  ;;
unmount)
  [ $# -ge 2 ] || { echo "usage: $0 unmount STATE MOUNTPOINT..." >&2; exit 2; }
  shift
  unmount_all "$@"
  ;;
*)
  echo "usage: $0 mount STATE EXPORT MOUNTPOINT... | unmount STATE MOUNTPOINT..." >&2
  exit 2
  ;;
esac
