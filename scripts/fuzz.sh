#!/usr/bin/env bash
# Builds every fuzz target with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for FUZZ_SECONDS (default 60) from
# its committed seed corpus: <folder>/fuzz_corpus_<name> beside
# <folder>/fuzz_<name>.cc, else <folder>/fuzz_corpus. Inputs the fuzzer finds
# go to a scratch directory, never into the tree. Any crash, sanitizer report,
# leak or time-out fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD=${FUZZ_BUILD:-build-fuzz}
SECONDS_EACH=${FUZZ_SECONDS:-60}
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}

bash scripts/install-deps.sh fuzz

cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
      -DTQX_FUZZ=ON -DTQX_BENCH=OFF >/dev/null
targets=$(cmake --build "$BUILD" --target help | sed -n 's/^\.\.\. \(fuzz_[a-z_]*\).*/\1/p' | sort)
if [ -z "$targets" ]; then
  echo "fuzz: no fuzz targets found" >&2
  exit 1
fi
# shellcheck disable=SC2086
cmake --build "$BUILD" -j "$JOBS" --target $targets

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
passed=0
failed=0
for t in $targets; do
  name=${t#fuzz_}
  src=$(ls ./*/"$t".cc 2>/dev/null | head -n 1)
  dir=$(dirname "$src")
  corpus=$dir/fuzz_corpus_$name
  [ -d "$corpus" ] || corpus=$dir/fuzz_corpus
  if [ ! -d "$corpus" ]; then
    echo "fuzz: $t has no seed corpus ($dir/fuzz_corpus_$name)" >&2
    failed=$((failed + 1))
    continue
  fi
  bin=$(find "$BUILD" -type f -name "$t" -perm -u+x | head -n 1)
  mkdir -p "$scratch/$t"
  echo "fuzz: $t for ${SECONDS_EACH}s from $corpus"
  if (cd "$scratch" && "$OLDPWD/$bin" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 "$scratch/$t" "$OLDPWD/$corpus" >"$scratch/$t.log" 2>&1); then
    passed=$((passed + 1))
    grep -E '^stat::number_of_executed_units' "$scratch/$t.log" || true
  else
    failed=$((failed + 1))
    echo "fuzz: $t FAILED; the end of its log:" >&2
    tail -n 60 "$scratch/$t.log" >&2
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
