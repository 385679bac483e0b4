#!/usr/bin/env bash
# Preview benchmark: statistics pages of generated pocket queries of 1,000,
# 10,000 and 60,000 caches handed to a shown 816x626 preview. Prints, as the
# median of RUNS runs, the time until the matrix is painted, until every list
# is in the document and laid out, and the longest time the event loop was
# kept busy meanwhile; beside it the same for QTextBrowser::setHtml of the
# whole page (not for 60,000 caches: that takes minutes). Goal: the whole page
# shown within 0.3 s for 1,000 caches and 1.5 s for 10,000.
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
    python3 "$pqgen" --caches "$n" --seed 1 --out "$gpx"
  fi
  files+=("$gpx")
done

QT_QPA_PLATFORM=offscreen "$build/bench/bench_preview" --runs "$runs" --old-up-to 10000 "${files[@]}"
echo "Goal: the whole page shown within 0.3 s for 1,000 caches and 1.5 s for 10,000 (\"laid out\" above)."
