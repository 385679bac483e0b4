#!/usr/bin/env bash
# Installs what is missing, checks the tree's shape and format, builds every
# target of Lorvanik with warnings as errors and runs the whole test suite;
# builds the core and the exporter alone (no Gui, Widgets or Network) and runs
# their tests; then builds again with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs the suite once more; before that, builds
# the fuzz targets and runs each briefly (scripts/fuzz.sh 20). The builds carry
# no more debug information than a sanitizer's report needs (line tables),
# which keeps the whole run short.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
jobs="$(nproc)"
export QT_QPA_PLATFORM=offscreen

run_suite() {
  local build="$1"; shift
  local targets=("$1"); shift
  # The standard library checks its bounds and preconditions in every test build.
  cmake -S "$root" -B "$build" -DLORVANIK_WERROR=ON -DCMAKE_CXX_FLAGS=-D_GLIBCXX_ASSERTIONS "$@" >/dev/null
  # shellcheck disable=SC2068
  cmake --build "$build" -j"$jobs" ${targets[@]}
  ctest --test-dir "$build" --output-on-failure -j"$jobs"
  "$root/scripts/skip-reasons.sh" "$build/Testing/Temporary/LastTest.log"
}

echo "== Tree"
"$root/scripts/check-tree.sh"

echo "== Build of every target and tests"
run_suite "$root/build-test" "--target all bench_preview bench_challenges lorvanik-screenshots" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG"

echo "== Core and exporter alone, without the windows"
run_suite "$root/build-nogui" "" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 -DLORVANIK_BUILD_GUI=OFF
for cli in "$root/build-test/src/lorvanik-cli" "$root/build-nogui/src/lorvanik-cli"; do
  if objdump -p "$cli" | grep -E 'NEEDED.*Qt6(Gui|Widgets|Network)'; then
    echo "$cli links a library of the windows"
    exit 1
  fi
done

echo "== Fuzz targets, 20 s each after their corpus"
"$root/scripts/install-deps.sh" --fuzz
"$root/scripts/fuzz.sh" 20

echo "== Build and tests under AddressSanitizer + UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite "$root/build-asan" "" -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O0 -g1" -DLORVANIK_SANITIZE=ON
