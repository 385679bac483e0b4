#!/usr/bin/env bash
# Brings the translation sources (resources/translations/*.ts) up to date with
# the texts of the code: new texts are added unfinished, texts no longer used
# are dropped. Translate the unfinished ones (Qt Linguist, or by hand) before
# committing: a test fails while any is left.
set -euo pipefail
shopt -s nullglob
root="$(cd "$(dirname "$0")/.." && pwd)"
lupdate="$(command -v lupdate || echo /usr/lib/qt6/bin/lupdate)"
for ts in "$root"/resources/translations/*.ts; do
  "$lupdate" -silent -locations none -no-obsolete "$root/src" -ts "$ts"
done
