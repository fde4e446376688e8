#!/usr/bin/env bash
# Builds Inventory Control (Release, in build/) and starts it in its own program folder, run/.
# The program folder holds this workstation's files (settings, help text, database); the help
# text and project description that ship with the program are copied there only when missing,
# so edits made in the program are kept.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

./scripts/install-packages.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target inventory-control

mkdir -p run
for file in VORivodUrer.txt ZIVovaziridUvivoza.vbp; do
  [ -e "run/$file" ] || cp "resources/$file" "run/$file"
done

cd run
exec "$root/build/app/inventory-control" "$@"
