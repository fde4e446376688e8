#!/usr/bin/env bash
# Checks the Debian package as a workstation gets it, with no display: builds it
# (scripts/package.sh), unpacks it into a scratch folder with dpkg-deb -x, checks its name, its
# files, its desktop entry and its computed dependencies, then starts the unpacked program the
# way its desktop entry does (offscreen, with --check-start: quit once the main window shows)
# and answers --version, --help and a wrong --folder.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

passed=0
pass() { passed=$((passed + 1)); }
fail() {
  echo "check-package: FAILED: $*" >&2
  echo "check-package: $passed passed, 1 failed"
  exit 1
}

deb="$(./scripts/package.sh | tail -n 1)"
[ -f "$deb" ] || fail "scripts/package.sh made no package"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# Name: inventory-control_<version>_<arch>.deb, the version the build's.
package="$(dpkg-deb -f "$deb" Package)"
version="$(dpkg-deb -f "$deb" Version)"
arch="$(dpkg-deb -f "$deb" Architecture)"
[ "$package" = inventory-control ] || fail "package name is '$package'"
[ "$version" = "$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)" ] || fail "version '$version' is not the project's"
[ "$arch" = "$(dpkg --print-architecture)" ] || fail "architecture '$arch'"
[ "$(basename "$deb")" = "${package}_${version}_${arch}.deb" ] || fail "file name $(basename "$deb")"
pass

# Files: exactly the program, its shipped files, the collation extension of the sqlite3 tool,
# the desktop entry and the icons (no tests, benchmarks or libraries).
dpkg-deb -x "$deb" "$scratch/root"
expected="$scratch/expected"
{
  echo usr/bin/inventory-control
  echo usr/lib/inventory-control/icase.so
  echo usr/share/applications/inventory-control.desktop
  for size in 16 32 48 64 128 256; do
    echo "usr/share/icons/hicolor/${size}x${size}/apps/inventory-control.png"
  done
  echo usr/share/icons/hicolor/scalable/apps/inventory-control.svg
  echo usr/share/inventory-control/VORivodUrer.txt
  echo usr/share/inventory-control/ZIVovaziridUvivoza.vbp
} | LC_ALL=C sort >"$expected"
(cd "$scratch/root" && find . -type f -o -type l) | sed 's|^\./||' | LC_ALL=C sort >"$scratch/found"
diff -u "$expected" "$scratch/found" >&2 || fail "the package's files differ from the expected ones (- expected, + found)"
for file in VORivodUrer.txt ZIVovaziridUvivoza.vbp; do
  cmp -s "resources/$file" "$scratch/root/usr/share/inventory-control/$file" || fail "$file is not the shipped copy"
done
[ -x "$scratch/root/usr/bin/inventory-control" ] || fail "the program is not executable"
pass

# The collation extension loads into the sqlite3 tool and compares keys as the program does.
extension="$scratch/root/usr/lib/inventory-control/icase"
[ "$(sqlite3 :memory: ".load $extension" "SELECT 'k1' = 'K1' COLLATE ICASE, 'Ä1' = 'ä1' COLLATE ICASE;")" = "1|1" ] ||
  fail "the collation extension does not load into the sqlite3 tool"
pass

# The desktop entry: valid, and it starts the program in the user's own folder.
desktop="$scratch/root/usr/share/applications/inventory-control.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
exec_line="$(sed -n 's/^Exec=//p' "$desktop")"
[ "$exec_line" = "inventory-control --user-folder" ] || fail "desktop entry Exec=$exec_line"
grep -qx 'Icon=inventory-control' "$desktop" || fail "desktop entry has no Icon=inventory-control"
pass

# Dependencies: the Qt and SQLite libraries, with the versions dpkg-shlibdeps computed, and
# what the program loads at run time, named in CMakeLists.txt: the Qt plugins and the server's
# client library.
depends="$(dpkg-deb -f "$deb" Depends)"
for library in libqt6core6 libqt6gui6 libqt6widgets6 libqt6sql6 libsqlite3-0 libc6; do
  echo "$depends" | grep -Eq "(^|, )$library \(>= [^)]+\)" || fail "Depends lacks a computed '$library (>= ...)': $depends"
done
for plugin in qt6-qpa-plugins libqt6sql6-sqlite libqt6sql6-psql libpq5; do
  echo "$depends" | grep -Eq "(^|, )$plugin(,|$)" || fail "Depends lacks '$plugin': $depends"
done
pass

# The unpacked program, started as the desktop entry starts it: from the user's home, with no
# display but Qt's offscreen one. Its program folder is the user's data folder, made on first
# start; the home gets no settings files; the shipped files are found next to the program.
home="$scratch/home"
mkdir -p "$home" "$scratch/runtime"
chmod 700 "$scratch/runtime"
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_DATA_HOME -u XDG_CONFIG_HOME \
    HOME="$home" XDG_RUNTIME_DIR="$scratch/runtime" PATH="$scratch/root/usr/bin:$PATH" \
    QT_QPA_PLATFORM=offscreen timeout 60 "$@"
}
output="$(cd "$home" && run $exec_line --check-start)" || fail "the program did not start from its desktop entry's command: $output"
expected_output="main window shown
program folder: $home/.local/share/inventory-control
shipped files: $scratch/root/usr/share/inventory-control"
[ "$output" = "$expected_output" ] || fail "start from the desktop entry said:
$output
expected:
$expected_output"
[ -d "$home/.local/share/inventory-control" ] || fail "the user folder was not created"
[ -z "$(find "$home" -maxdepth 1 -type f)" ] || fail "files were left in the home folder: $(ls -A "$home")"
pass

# --folder DIR, and no option at all: the current folder, as before.
mkdir -p "$scratch/station" "$scratch/current"
output="$(cd "$home" && run inventory-control --folder "$scratch/station" --check-start)" || fail "--folder start failed: $output"
echo "$output" | grep -qx "program folder: $scratch/station" || fail "--folder started in: $output"
output="$(cd "$scratch/current" && run inventory-control --check-start)" || fail "start without options failed: $output"
echo "$output" | grep -qx "program folder: $scratch/current" || fail "without options started in: $output"
pass

# A missing --folder is refused with exit code 2 and a message on stderr, creating nothing.
set +e
error="$(run inventory-control --folder "$scratch/missing" 2>&1 >/dev/null)"
code=$?
set -e
[ "$code" -eq 2 ] || fail "--folder with a missing folder exited $code"
echo "$error" | grep -q "does not exist" || fail "--folder with a missing folder said: $error"
[ ! -e "$scratch/missing" ] || fail "--folder created the missing folder"
pass

# --version and --help answer without any display, not even an offscreen one.
bare() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$home" timeout 20 "$scratch/root/usr/bin/inventory-control" "$@"; }
[ "$(bare --version)" = "inventory-control $version" ] || fail "--version said: $(bare --version)"
help="$(bare --help)" || fail "--help failed"
for option in --folder --user-folder --check-start --version; do
  echo "$help" | grep -q -- "$option" || fail "--help does not mention $option"
done
pass

echo "check-package: $deb"
echo "check-package: Depends: $depends"
echo "check-package: $passed passed, 0 failed"
