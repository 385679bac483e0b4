#!/usr/bin/env bash
# Preview benchmark: statistics pages of generated pocket queries of 1,000,
# 10,000 and 60,000 caches, and of 1,000 caches one of which has a name of
# 4 MiB, handed to a shown 816x626 preview. Prints, as the
# median of RUNS runs, the time until the matrix is painted, until every list
# is in the document and laid out, and the longest time the event loop was
# kept busy meanwhile; beside it the same for QTextBrowser::setHtml of the
# whole page (not for 60,000 caches nor the long name: they take minutes).
# Goal: the whole page shown within 0.3 s for 1,000 caches and 1.5 s for
# 10,000; with the long name as fast as without it.
#
#   bench/preview.sh [RUNS]        (default 3 runs of each)
set -euo pipefail
runs="${1:-3}"
. "$(dirname "$0")/common.sh"
build_release bench_preview

files=()
for n in 1000 10000 60000; do
  gpx="$data/preview-pq$n.gpx"
  if [ ! -s "$gpx" ]; then
    echo "Generating the $n-cache pocket query ..."
    pqgen_run --caches "$n" --seed 1 --out "$gpx"
  fi
  files+=("$gpx")
done

long="$data/preview-pq1000-longname.gpx"
if [ ! -s "$long" ]; then
  echo "Writing the 1,000-cache pocket query with a name of 4 MiB ..."
  python3 - "$data/preview-pq1000.gpx" "$long" <<'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8", newline="").read()
name = ("A very long cache name " * (4 * 1024 * 1024 // 23 + 1))[: 4 * 1024 * 1024]
text = re.sub(r"<groundspeak:name>[^<]*</groundspeak:name>",
              lambda m: "<groundspeak:name>" + name + "</groundspeak:name>", text, count=1)
open(sys.argv[2], "w", encoding="utf-8", newline="").write(text)
PY
fi
files+=("$long")

QT_QPA_PLATFORM=offscreen "$build/bench/bench_preview" --runs "$runs" --old-up-to 10000 "${files[@]}"
echo "Goal: the whole page shown within 0.3 s for 1,000 caches and 1.5 s for 10,000 (\"laid out\" above);"
echo "      the page with the long name as fast as the one of 1,000 caches, no pause longer."
