#!/usr/bin/env bash
# Builds the fuzz targets of the readers (build-fuzz/, clang's libFuzzer under
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs each for SECONDS
# (default 60), two at a time:
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]     TARGET: gpx_scan, zip_read, ... (default: all)
#
# Each target first runs every input of tests/fuzz/corpus/TARGET once (the
# seeds and the regression inputs of past findings, at full length), then
# fuzzes a copy of that corpus in build-fuzz/corpus-work/TARGET, where new
# inputs are kept between runs. Crashes, leaks, timeouts (10 s per input) and
# sanitizer reports land in build-fuzz/crashes/TARGET, logs in
# build-fuzz/logs; nothing is written into the source tree. Exits non-zero
# when any target found something.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
[ $# -gt 0 ] && shift
if ! [[ "$seconds" =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh [SECONDS] [TARGET...]" >&2
  exit 2
fi
build="${LORVANIK_FUZZ_BUILD:-$root/build-fuzz}"
parallel="${LORVANIK_FUZZ_PARALLEL:-2}"

"$root/scripts/install-deps.sh" --fuzz

echo "== Building the fuzz targets in $build"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DLORVANIK_FUZZ=ON -DLORVANIK_BUILD_GUI=OFF \
  -DLORVANIK_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_targets >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(find "$root/tests/fuzz" -maxdepth 1 -name 'fuzz_*.cpp' -printf '%f\n' | sed 's/^fuzz_//; s/\.cpp$//' | sort)
fi

# Longest input per target: a pocket query or notes of a few dozen KiB show
# every path; longer ones only make each run slower. Inputs of the corpus are
# run at full length all the same.
max_len() {
  case "$1" in
    gpx_scan | release_notes) echo 65536 ;;
    zip_read) echo 32768 ;;
    prefs | update_descriptor) echo 16384 ;;
    home) echo 4096 ;;
    dates) echo 256 ;;
    *) echo 65536 ;;
  esac
}

export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1:handle_abort=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
mkdir -p "$build/logs"

run_target() {
  local name="$1"
  local program="$build/tests/fuzz/fuzz_$name"
  local seeds="$root/tests/fuzz/corpus/$name"
  local work="$build/corpus-work/$name"
  local crashes="$build/crashes/$name"
  local log="$build/logs/$name.log"
  local dict=()
  [ -f "$root/tests/fuzz/$name.dict" ] && dict=("-dict=$root/tests/fuzz/$name.dict")
  mkdir -p "$work" "$crashes"
  : >"$log"
  local status=0
  # Every kept input once, at full length: the regression inputs first.
  mapfile -t inputs < <(find "$seeds" -type f 2>/dev/null | sort)
  if [ ${#inputs[@]} -gt 0 ]; then
    "$program" -timeout=10 -rss_limit_mb=2048 "-artifact_prefix=$crashes/" "${inputs[@]}" >>"$log" 2>&1 || status=$?
    [ -d "$seeds" ] && cp -n "$seeds"/* "$work"/ 2>/dev/null || true
  fi
  if [ "$status" -eq 0 ] && [ "$seconds" -gt 0 ]; then
    "$program" "$work" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$(max_len "$name")" \
      "${dict[@]}" -print_final_stats=1 "-artifact_prefix=$crashes/" >>"$log" 2>&1 || status=$?
  fi
  echo "$status" >"$build/logs/$name.status"
}

if ! [[ "$parallel" =~ ^[1-9][0-9]*$ ]]; then parallel=2; fi
echo "== Fuzzing ${targets[*]} for ${seconds} s each, $parallel at a time"
for name in "${targets[@]}"; do
  if [ ! -x "$build/tests/fuzz/fuzz_$name" ]; then
    echo "no fuzz target $name" >&2
    exit 2
  fi
  rm -f "$build/logs/$name.status"
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  run_target "$name" &
done
wait || true

failed=0
for name in "${targets[@]}"; do
  log="$build/logs/$name.log"
  status="$(cat "$build/logs/$name.status" 2>/dev/null || echo 1)"
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  if [ "$status" -eq 0 ]; then
    printf '%-20s %10s runs  nothing found\n' "$name" "${runs:-0}"
  else
    failed=1
    what="$(grep -a -m1 -oE 'ERROR: [A-Za-z]+: [A-Za-z_-]+|runtime error: .*|broken promise: .*' "$log" || echo "exit status $status")"
    printf '%-20s %10s runs  FOUND: %s\n' "$name" "${runs:-?}" "$what"
    grep -a -h -oE "Test unit written to .*" "$log" | sed 's/^/                     /' || true
    echo "                     log: $log"
  fi
done
exit "$failed"
