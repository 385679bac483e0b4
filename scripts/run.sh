#!/usr/bin/env bash
# Installs what is missing, builds Lorvanik and runs it.
#
#   scripts/run.sh [FILE.gpx|FILE.zip ...]
#
# With no file it makes the statistics page of the bundled sample pocket query.
# The page is written to ./matrix.html and opened in the browser when there
# is a display.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"

build="$root/build-release"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DLORVANIK_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target lorvanik-cli

files=("$@")
if [ ${#files[@]} -eq 0 ]; then
  files=("$root/resources/sample-pq.gpx")
fi
"$build/src/lorvanik-cli" -o matrix.html "${files[@]}"
echo "Statistics page written to $(pwd)/matrix.html"
if { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; } && command -v xdg-open >/dev/null; then
  xdg-open matrix.html >/dev/null 2>&1 || true
fi
