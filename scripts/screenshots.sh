#!/usr/bin/env bash
# Takes the screenshots shown in the README (docs/screenshots/) under a
# virtual X server: the main window, the preview of a real pocket query's page,
# the about window and the pages of the challenges window (on the real "My
# Finds" pocket query in ../shared, or the bundled sample, with gap fillers
# from the bundled resources/sample-fill.gpx).
#
#   scripts/screenshots.sh [FILE.gpx|FILE.zip]
#
# Without a file it uses the real HomeZone pocket query from ../shared when
# that is there, else the bundled sample. The README's windows speak English
# whatever the language of the session; the tool itself follows LANGUAGE.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" xvfb xauth unzip

file="${1:-}"
if [ -z "$file" ]; then
  file="$root/../shared/fixtures/real/6004539_HomeZone.zip"
  [ -f "$file" ] || file="$root/resources/sample-pq.gpx"
fi

# The real "My Finds" query's archive is named unlike its member: the member
# is taken out of it.
finds="$root/resources/sample-pq.gpx"
myfinds="$root/../shared/fixtures/real/13746815-myfinds.zip"
if [ -f "$myfinds" ]; then
  unpacked="$(mktemp -d)"
  trap 'rm -rf "$unpacked"' EXIT
  unzip -q -o "$myfinds" 13746815.gpx -d "$unpacked"
  finds="$unpacked/13746815.gpx"
fi

build="${LORVANIK_SCREENSHOTS_BUILD:-$root/build-release}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DLORVANIK_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target lorvanik-screenshots >/dev/null
# English in docs/screenshots, German beside them in docs/screenshots/de.
for lang in en de; do
  out="$root/docs/screenshots"
  [ "$lang" = en ] || out="$out/$lang"
  mkdir -p "$out"
  LANGUAGE=$lang QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$build/tools/lorvanik-screenshots" "$out" "$file" "$finds" "$root/resources/sample-fill.gpx"
done
