#!/usr/bin/env bash
# Installs what is missing, builds Lorvanik and starts it.
#
#   scripts/run.sh [FILE.gpx|FILE.zip ...]
#
# The window opens with the given pocket queries imported (the first as a new
# list, the others added), or with the bundled sample when none is given. On a
# machine without a display the statistics page is written to ./matrix.html
# by the command-line exporter instead.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"

build="$root/build-release"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DLORVANIK_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target lorvanik lorvanik-cli

files=("$@")
if [ ${#files[@]} -eq 0 ]; then
  files=("$root/resources/sample-pq.gpx")
fi

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/src/lorvanik" "${files[@]}"
fi

echo "No display found (neither DISPLAY nor WAYLAND_DISPLAY is set): the window cannot open."
echo "Writing the statistics page with the command-line exporter instead."
status=0
"$build/src/lorvanik-cli" -o matrix.html "${files[@]}" || status=$?
if [ "$status" -ne 0 ]; then
  echo "No page was written (exporter status $status, see above)."
  if [ -e matrix.html ]; then
    echo "$(pwd)/matrix.html is left as it was, from an earlier run."
  fi
  exit "$status"
fi
echo "Statistics page written to $(pwd)/matrix.html"
