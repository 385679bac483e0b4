#!/usr/bin/env bash
# Installs what is missing, builds Lorvanik with warnings as errors and runs
# the whole test suite; then builds again with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs the suite once more.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
jobs="$(nproc)"
export QT_QPA_PLATFORM=offscreen

run_suite() {
  local build="$1"; shift
  cmake -S "$root" -B "$build" -DLORVANIK_WERROR=ON "$@" >/dev/null
  cmake --build "$build" -j"$jobs"
  ctest --test-dir "$build" --output-on-failure -j"$jobs"
  "$root/scripts/skip-reasons.sh" "$build/Testing/Temporary/LastTest.log"
}

echo "== Build and tests"
run_suite "$root/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo

echo "== Build and tests under AddressSanitizer + UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DLORVANIK_SANITIZE=ON
