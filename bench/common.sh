# Sourced by the benchmark scripts: where the project, its benchmark data and
# its release build are, and a function that builds the targets a benchmark
# runs (installing what is missing first).
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
pqgen="${LORVANIK_PQGEN:-$root/../shared/tools/pqgen.py}"
data="$root/bench/data"
build="${LORVANIK_BENCH_BUILD:-$root/build-release}"
cli="$build/src/lorvanik-cli"

build_release() { # TARGET...
  "$root/scripts/install-deps.sh"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DLORVANIK_BUILD_TESTS=OFF >/dev/null
  cmake --build "$build" -j"$(nproc)" --target "$@" >/dev/null
  mkdir -p "$data"
}
