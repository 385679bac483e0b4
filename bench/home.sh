#!/usr/bin/env bash
# Default home benchmark: 100,000 finds at one spot (and a small fill file),
# exported with --summary, once with the default home and once with --home
# given; prints the best of RUNS runs of each and what finding the default
# home adds. Goal: it adds at most as much as reading the finds takes.
#
#   bench/home.sh [RUNS]        (default 5 runs of each)
set -euo pipefail
runs="${1:-5}"
. "$(dirname "$0")/common.sh"
build_release lorvanik-cli

finds="$data/home-100000-at-one-spot.gpx"
fill="$data/home-fill.gpx"
if [ ! -s "$finds" ] || [ ! -s "$fill" ]; then
  python3 - "$finds" "$fill" <<'PY'
import sys

def write(path, count, prefix, lat, lon):
    lines = ['<?xml version="1.0" encoding="utf-8"?>',
             '<gpx xmlns="http://www.topografix.com/GPX/1/0" version="1.0" creator="Groundspeak Pocket Query">',
             '<author>Groundspeak</author>', '<time>2024-05-06T00:00:00Z</time>']
    for i in range(count):
        lines += [f'<wpt lat="{lat}" lon="{lon}">', '<time>2010-01-01T00:00:00</time>',
                  f'<name>{prefix}{i:X}</name>', '<groundspeak:cache id="1" available="True" archived="False">',
                  f'<groundspeak:name>Cache {i}</groundspeak:name>',
                  '<groundspeak:type>Traditional Cache</groundspeak:type>',
                  '<groundspeak:difficulty>2</groundspeak:difficulty>',
                  '<groundspeak:terrain>2</groundspeak:terrain>', '</groundspeak:cache>', '</wpt>']
    lines.append('</gpx>')
    with open(path, 'w', newline='') as f:
        f.write('\r\n'.join(lines) + '\r\n')

write(sys.argv[1], 100000, 'GCA', 52.52, 13.405)
write(sys.argv[2], 100, 'GCF', 52.6, 13.5)
PY
fi

best_time() {
  local best="" start end t
  for _ in $(seq "$runs"); do
    start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1
    end=$EPOCHREALTIME
    t=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }')
    if [ -z "$best" ] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; fi
  done
  printf '%.3f' "$best"
}

cat "$finds" "$fill" >/dev/null
given_t=$(best_time "$cli" --summary --fill-from "$fill" --home 52.52,13.405 "$finds")
default_t=$(best_time "$cli" --summary --fill-from "$fill" "$finds")
echo "100,000 finds at one spot, --summary with a fill file (best of $runs runs):"
printf '  --home given    %s s\n' "$given_t"
printf '  default home    %s s  (adds %s s; goal: at most the run with --home given)\n' "$default_t" \
  "$(awk -v a="$default_t" -v b="$given_t" 'BEGIN { printf "%.3f", a - b }')"
