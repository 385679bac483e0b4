#!/usr/bin/env bash
# Default home benchmark: 100,000 finds at one spot, and 100,000 finds each
# at a place of its own within 2 km of one spot (and a small fill file),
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
jittered="$data/home-100000-within-2km.gpx"
fill="$data/home-fill.gpx"
if [ ! -s "$finds" ] || [ ! -s "$jittered" ] || [ ! -s "$fill" ]; then
  python3 - "$finds" "$jittered" "$fill" <<'PY'
import math
import random
import sys

def write(path, count, prefix, lat, lon, within_km=0.0):
    rng = random.Random(11)
    lines = ['<?xml version="1.0" encoding="utf-8"?>',
             '<gpx xmlns="http://www.topografix.com/GPX/1/0" version="1.0" creator="Groundspeak Pocket Query">',
             '<author>Groundspeak</author>', '<time>2024-05-06T00:00:00Z</time>']
    for i in range(count):
        # Evenly over a disc of `within_km` around the spot.
        r = within_km * math.sqrt(rng.random()) / 6371.0088
        a = rng.uniform(0, 2 * math.pi)
        la = lat + math.degrees(r * math.cos(a))
        lo = lon + math.degrees(r * math.sin(a)) / math.cos(math.radians(lat))
        at = f'<wpt lat="{la:.6f}" lon="{lo:.6f}">' if within_km else f'<wpt lat="{lat}" lon="{lon}">'
        lines += [at, '<time>2010-01-01T00:00:00</time>',
                  f'<name>{prefix}{i:X}</name>', '<groundspeak:cache id="1" available="True" archived="False">',
                  f'<groundspeak:name>Cache {i}</groundspeak:name>',
                  '<groundspeak:type>Traditional Cache</groundspeak:type>',
                  '<groundspeak:difficulty>2</groundspeak:difficulty>',
                  '<groundspeak:terrain>2</groundspeak:terrain>', '</groundspeak:cache>', '</wpt>']
    lines.append('</gpx>')
    with open(path, 'w', newline='') as f:
        f.write('\r\n'.join(lines) + '\r\n')

write(sys.argv[1], 100000, 'GCA', 52.52, 13.405)
write(sys.argv[2], 100000, 'GCA', 52.52, 13.405, within_km=2.0)
write(sys.argv[3], 100, 'GCF', 52.6, 13.5)
PY
fi


measure() { # WHAT FILE
  cat "$2" "$fill" >/dev/null
  local given_t default_t
  given_t=$(best_time "$cli" --summary --fill-from "$fill" --home 52.52,13.405 "$2")
  default_t=$(best_time "$cli" --summary --fill-from "$fill" "$2")
  echo "$1, --summary with a fill file (best of $runs runs):"
  printf '  --home given    %s s\n' "$given_t"
  printf '  default home    %s s  (adds %s s; goal: at most the run with --home given)\n' "$default_t" \
    "$(awk -v a="$default_t" -v b="$given_t" 'BEGIN { printf "%.3f", a - b }')"
}

measure "100,000 finds at one spot" "$finds"
measure "100,000 finds within 2 km of one spot, each at a place of its own" "$jittered"
