#!/usr/bin/env bash
# Challenges window benchmark: with the window open, a generated "My Finds"
# pocket query of 60,000 caches is imported through the program's own import
# (gap fillers from a second generated query of 60,000); prints, as the
# median of RUNS runs, how long after the import's end the window is up to
# date and painted. Goal: within 0.5 s.
#
#   bench/challenges.sh [RUNS]        (default 3 runs)
set -euo pipefail
runs="${1:-3}"
. "$(dirname "$0")/common.sh"
build_release bench_challenges

found="$data/challenges-finds60000.gpx"
fill="$data/challenges-fill60000.gpx"
[ -s "$found" ] || pqgen_run --caches 60000 --seed 1 --finds --out "$found"
[ -s "$fill" ] || pqgen_run --caches 60000 --seed 2 --out "$fill"

QT_QPA_PLATFORM=offscreen "$build/bench/bench_challenges" --runs "$runs" "$found" "$fill"
echo "Goal: the window up to date and painted within 0.5 s of the import's end."
