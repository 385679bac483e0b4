#!/usr/bin/env bash
# Export benchmark: a generated 60,000-cache pocket query, exported plain and
# zipped by lorvanik-cli, beside `wc -l` on the same file and
# `libdeflate-gunzip -c` of a gzip of the same text to /dev/null in the same
# run. Prints the best of several runs of each, the ratios and the peak
# memory against the goals (plain export within 3 x `wc -l`, the zipped
# export within 1.3 x the gunzip; peak memory below the file's size + 64 MB,
# for the zipped export the text + its compressed member + 32 MB).
#
#   bench/run.sh [RUNS]        (default 5 runs of each)
set -euo pipefail
runs="${1:-5}"
. "$(dirname "$0")/common.sh"
build_release lorvanik-cli

gpx="$data/pq60k.gpx"
zip="$data/pq60k.zip"
if [ ! -s "$gpx" ] || [ ! -s "$zip" ]; then
  echo "Generating the 60,000-cache pocket query ..."
  pqgen_run --caches 60000 --logs 5 --seed 1 --out "$gpx"
  pqgen_run --caches 60000 --logs 5 --seed 1 --zip --out "$zip"
fi
# The same text as a gzip file, for libdeflate-gunzip: the inflate alone.
gz="$data/pq60k.gpx.gz"
if [ ! -s "$gz" ] || [ "$gz" -ot "$gpx" ]; then
  gzip -6 -n -c "$gpx" >"$gz.part" && mv "$gz.part" "$gz"
fi
fill="$data/pq60k-fill.gpx"
if [ ! -s "$fill" ]; then
  echo "Generating the 60,000-cache fill file ..."
  pqgen_run --caches 60000 --logs 5 --seed 2 --out "$fill"
fi
# Every cache of a "My Finds" is yours: the reports count the grid and the
# challenges and need no gap fillers.
finds="$data/challenges-finds60000.gpx"
if [ ! -s "$finds" ]; then
  echo "Generating the 60,000-cache \"My Finds\" ..."
  pqgen_run --caches 60000 --seed 1 --finds --out "$finds"
fi
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT


# Peak resident memory in kB.
peak_kb() {
  /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1
}

cat "$gpx" "$zip" "$gz" "$fill" "$finds" >/dev/null   # the files in the page cache for every run
size_gpx=$(stat -L -c %s "$gpx")
member_compressed=$(python3 -c 'import sys, zipfile; print(zipfile.ZipFile(sys.argv[1]).getinfo(sys.argv[2]).compress_size)' \
  "$zip" "$(basename "$gpx")")
wc_t=$(best_time wc -l "$gpx")
plain_t=$(best_time "$cli" -o "$out/plain.html" "$gpx")
# The zipped export and libdeflate-gunzip by turns, so that both meet the same load.
zip_t="" gunzip_t=""
lower() { awk -v a="$1" -v b="$2" 'BEGIN { print (b == "" || a + 0 < b + 0) ? a : b }'; }
for _ in $(seq "$runs"); do
  zip_t=$(lower "$(runs=1 best_time "$cli" -o "$out/zip.html" "$zip")" "$zip_t")
  gunzip_t=$(lower "$(runs=1 best_time libdeflate-gunzip -c "$gz")" "$gunzip_t")
done
plain_kb=$(peak_kb "$cli" -o "$out/plain.html" "$gpx")
zip_kb=$(peak_kb "$cli" -o "$out/zip.html" "$zip")
limit_kb=$(( size_gpx / 1024 + 64 * 1024 ))
zip_limit_kb=$(( (size_gpx + member_compressed) / 1024 + 32 * 1024 ))
summary=$("$cli" -o "$out/check.html" "$gpx" 2>&1 >/dev/null)
finds_t=$(best_time "$cli" -o "$out/finds.html" "$finds")
# The reports with a home given, and once with the default home, which the
# profile's farthest find needs without --home.
home=$(python3 -c 'import re,sys; m=re.search(rb"<wpt lat=\"([^\"]+)\" lon=\"([^\"]+)\"", open(sys.argv[1],"rb").read(1<<16)); print(m.group(1).decode()+","+m.group(2).decode())' "$finds")
json_t=$(best_time "$cli" -o "$out/finds.html" --json "$out/grid.json" --home "$home" "$finds")
summary_t=$(best_time "$cli" -o "$out/finds.html" --summary --home "$home" "$finds")
default_t=$(best_time "$cli" -o "$out/finds.html" --json "$out/grid.json" "$finds")
list_t=$(best_time "$cli" -o "$out/plain.html" --json "$out/grid.json" "$gpx")
report_t=$(best_time "$cli" --json "$out/grid.json" "$gpx")
fill_read_t=$(best_time "$cli" --json "$out/fill.json" "$fill")
fill_t=$(best_time "$cli" --json "$out/grid.json" --fill-from "$fill" "$gpx")

echo "File: $gpx ($((size_gpx / 1048576)) MB, $(wc -l < "$gpx") lines; $summary)"
echo "Best of $runs runs:"
printf '  wc -l           %s s\n' "$wc_t"
printf '  libdeflate-gunzip -c  %s s  (the same text gzipped, %d MB, to /dev/null)\n' "$gunzip_t" \
  $(( $(stat -L -c %s "$gz") / 1048576 ))
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
printf '  export (plain)  %s s  = %s x wc -l  (goal: at most 3 x)\n' "$plain_t" "$(ratio "$plain_t" "$wc_t")"
printf '  export (zip)    %s s  = %s x wc -l, %s x libdeflate-gunzip  (goal: at most 1.3 x libdeflate-gunzip)\n' \
  "$zip_t" "$(ratio "$zip_t" "$wc_t")" "$(ratio "$zip_t" "$gunzip_t")"
echo "Peak memory:"
printf '  export (plain)  %d MB  (goal: below %d MB = file + 64 MB)\n' $((plain_kb / 1024)) $((limit_kb / 1024))
printf '  export (zip)    %d MB  (goal: at most %d MB = text + compressed member (%d MB) + 32 MB)\n' \
  $((zip_kb / 1024)) $((zip_limit_kb / 1024)) $((member_compressed / 1048576))
echo "Grid reports (best of $runs runs), on a \"My Finds\" of 60,000 (every cache yours):"
percent() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%+.1f %%", (a - b) * 100 / b }'; }
printf '  export              %s s\n' "$finds_t"
printf '  export + --json     %s s  %s against the export  (goal: at most +10 %%)\n' "$json_t" "$(percent "$json_t" "$finds_t")"
printf '  export + --summary  %s s  %s against the export  (goal: at most +10 %%)\n' "$summary_t" "$(percent "$summary_t" "$finds_t")"
printf '  (both with --home %s)\n' "$home"
default_added=$(awk -v a="$default_t" -v b="$json_t" 'BEGIN { printf "%.3f", a - b }')
printf '  export + --json without --home  %s s  the default home adds %s s\n' "$default_t" "$default_added"
echo "On the query above (the caches it marks found are yours, the others gap fillers):"
list_added=$(awk -v a="$list_t" -v b="$plain_t" 'BEGIN { printf "%.3f", a - b }')
printf '  export + --json     %s s  adds %s s with the default home and the gap fillers; reading a fill file of its size takes %s s  (goal: adds at most that)\n' \
  "$list_t" "$list_added" "$fill_read_t"
printf '  --json alone        %s s  (no page)\n' "$report_t"
added=$(awk -v a="$fill_t" -v b="$report_t" 'BEGIN { printf "%.3f", a - b }')
printf '  --json --fill-from  %s s  adds %s s; reading the fill file takes %s s  (goal: adds at most that)\n' \
  "$fill_t" "$added" "$fill_read_t"
