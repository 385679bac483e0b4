# Sourced by the benchmark scripts: where the project, its benchmark data and
# its release build are, and a function that builds the targets a benchmark
# runs (installing what is missing first).
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
pqgen="${LORVANIK_PQGEN:-$root/../shared/tools/pqgen.py}"
data="$root/bench/data"
build="${LORVANIK_BENCH_BUILD:-$root/build-release}"
cli="$build/src/lorvanik-cli"

# The benchmarks generate their pocket queries with the generator that lives
# in the shared folder beside the checkout (../shared/tools/pqgen.py), or the
# one LORVANIK_PQGEN names; without it they say so and stop.
need_pqgen() {
  if [ ! -f "$pqgen" ]; then
    echo "The benchmarks need the pocket-query generator pqgen.py: it was looked for at" >&2
    echo "  $pqgen" >&2
    echo "(the shared folder beside the checkout, ../shared/tools/pqgen.py). Put it there," >&2
    echo "or name it with LORVANIK_PQGEN=/path/to/pqgen.py." >&2
    exit 2
  fi
}

pqgen_run() { # ARGUMENT...
  need_pqgen
  python3 "$pqgen" "$@"
}

# Best wall time of $runs runs of COMMAND, in seconds.
best_time() { # COMMAND...
  local best="" start end t
  for _ in $(seq "$runs"); do
    start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1
    end=$EPOCHREALTIME
    t=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }')
    if [ -z "$best" ] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; fi
  done
  printf '%.3f' "$best"
}

build_release() { # TARGET...
  "$root/scripts/install-deps.sh"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DLORVANIK_BUILD_TESTS=OFF >/dev/null
  cmake --build "$build" -j"$(nproc)" --target "$@" >/dev/null
  mkdir -p "$data"
}
