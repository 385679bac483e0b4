#!/usr/bin/env bash
# Memory benchmark: peak resident memory of lorvanik-cli on generated pocket
# queries that weigh on the cache list rather than on the page:
#   minimal   16,777,216 bare waypoints "<wpt ></wpt>", 64 to a CR LF line
#             (192 MiB)
#   longname  one waypoint with a 1 MiB name, then 3,000 bare waypoints that
#             inherit it (1 MiB; none of them listed on the page)
#   zip       125,000,000 bare waypoints on one line (1.5 GB) deflated into
#             an archive of a few MB
# Prints each export's peak memory against the goal (the text's size + 64 MB
# + 48 bytes per cache) and its exit status. The archive runs once plain and
# once under `ulimit -v LIMIT`, where memory runs out: the run must end with
# status 1, never abort.
#
#   bench/memory.sh [LIMIT_MB]     (default 2048)
set -euo pipefail
limit_mb="${1:-2048}"
. "$(dirname "$0")/common.sh"
build_release lorvanik-cli

generate() { # kind file
  if [ ! -s "$2" ]; then
    echo "Generating $2 ..."
    python3 "$root/bench/memory/generate.py" "$1" "$2"
  fi
}
minimal="$data/memory-minimal.gpx"
longname="$data/memory-longname.gpx"
archive="$data/memory-wpts125m.zip"
generate minimal "$minimal"
generate longname "$longname"
generate zip "$archive"

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

# Runs the export of $2 (a text of $3 bytes with $4 caches) under the label
# $1, with the address space limited to $5 kB if given, and prints a line.
measure() {
  local label="$1" file="$2" text="$3" caches="$4" limit_kb="${5:-}" status peak_kb goal_kb seconds summary
  set +e
  (
    [ -z "$limit_kb" ] || ulimit -v "$limit_kb"
    exec /usr/bin/time -v -o "$out/time.log" "$cli" -o "$out/page.html" "$file"
  ) >/dev/null 2>"$out/stderr"
  status=$?
  set -e
  peak_kb=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$out/time.log")
  seconds=$(awk -F': ' '/Elapsed \(wall clock\)/ { print $2 }' "$out/time.log")
  goal_kb=$(( text / 1024 + 64 * 1024 + caches * 48 / 1024 ))
  summary=$(tail -n 1 "$out/stderr")
  printf '  %-22s peak %6d MB   goal %6d MB   %-4s exit %3d   %s   (%s)\n' "$label" $((peak_kb / 1024)) \
    $((goal_kb / 1024)) "$( [ "$peak_kb" -le "$goal_kb" ] && echo met || echo OVER )" "$status" "$seconds" "$summary"
  if [ "$status" -gt 2 ] && [ "$status" -ne 73 ]; then
    echo "    exporter ended abnormally (status $status)"
  fi
}

member_size=$(python3 -c 'import sys, zipfile; print(zipfile.ZipFile(sys.argv[1]).infolist()[0].file_size)' "$archive")
echo "Files:"
printf '  %-22s %d bytes, %d caches\n' minimal "$(stat -L -c %s "$minimal")" 16777216
printf '  %-22s %d bytes, %d caches\n' longname "$(stat -L -c %s "$longname")" 3001
printf '  %-22s %d bytes (member: %d bytes), %d caches\n' zip "$(stat -L -c %s "$archive")" "$member_size" 125000000
echo "Peak resident memory of lorvanik-cli -o OUT.html FILE (goal: text + 64 MB + 48 B per cache):"
measure minimal "$minimal" "$(stat -L -c %s "$minimal")" 16777216
measure longname "$longname" "$(stat -L -c %s "$longname")" 3001
measure zip "$archive" "$member_size" 125000000
measure "zip, ulimit -v ${limit_mb} MB" "$archive" "$member_size" 125000000 $((limit_mb * 1024))
