#!/usr/bin/env bash
# Builds the Debian package of Lorvanik: OUTDIR/lorvanik_VERSION_ARCH.deb
# (OUTDIR: the current folder unless given), with both programs, the desktop
# entry, icons, AppStream metadata and manual pages. Installs what is missing
# first.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# "--": a folder whose name begins with "-" is a folder, not an option.
out="$(realpath -m -- "${1:-.}")"
"$root/scripts/install-deps.sh" dpkg-dev
build="$root/build-package"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DLORVANIK_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack --config CPackConfig.cmake -B "$work" >/dev/null)
mkdir -p "$out"
for deb in "$work"/*.deb; do
  mv "$deb" "$out/"
  echo "$out/$(basename "$deb")"
done
