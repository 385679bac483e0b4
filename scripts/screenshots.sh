#!/usr/bin/env bash
# Takes the screenshots shown in the README (docs/screenshots/) under a
# virtual X server: the main window, the preview of a real pocket query's page
# and the about window.
#
#   scripts/screenshots.sh [FILE.gpx|FILE.zip]
#
# Without a file it uses the real HomeZone pocket query from ../shared when
# that is there, else the bundled sample. The README's windows speak English
# whatever the language of the session; the tool itself follows LANGUAGE.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" xvfb xauth

file="${1:-}"
if [ -z "$file" ]; then
  file="$root/../shared/fixtures/real/6004539_HomeZone.zip"
  [ -f "$file" ] || file="$root/resources/sample-pq.gpx"
fi

build="$root/build-release"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DLORVANIK_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target lorvanik-screenshots >/dev/null
LANGUAGE=en QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$build/tools/lorvanik-screenshots" "$root/docs/screenshots" "$file"
