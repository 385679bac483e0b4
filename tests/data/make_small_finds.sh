#!/usr/bin/env bash
# Writes small-finds.gpx, the "My Finds" pocket query of the golden calendar
# picture in tests/reference: 24 caches, each with its owner's find log,
# dated 2024-03-10. Made by the pocket-query generator of the shared folder.
#
#   tests/data/make_small_finds.sh [PQGEN]   (default ../shared/tools/pqgen.py)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
pqgen="${1:-$here/../../../shared/tools/pqgen.py}"
python3 "$pqgen" --caches 24 --seed 21 --logs 1 --finds --date 2024-03-10 --out "$here/small-finds.gpx"
