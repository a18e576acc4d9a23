#!/bin/sh
# Builds the libFuzzer targets with clang in build/fuzz and runs each from its
# seed corpus (tests/fuzz/corpus/<name>) for a bounded time; new inputs go to a
# scratch corpus, never into the repository. Seconds per target: $1 (default 20).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
build="$root/build/fuzz"
instrument="-fsanitize=fuzzer-no-link,address"
cmake -S "$root" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOVELSTRA_FUZZ=ON \
  -DCMAKE_C_FLAGS="$instrument" -DCMAKE_CXX_FLAGS="$instrument" >/dev/null
targets="extract_between_fuzz minisign_fuzz extract_archive_fuzz zip_archive_fuzz"
for target in $targets; do
  cmake --build "$build" -j 2 --target "$target"
done
for target in $targets; do
  name=${target%_fuzz}
  scratch="$build/corpus/$name"
  mkdir -p "$scratch"
  echo "fuzzing $name for ${seconds}s"
  log="$build/$name.log"
  if ! (cd "$build" && "./tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 "$scratch" "$root/tests/fuzz/corpus/$name" >"$log" 2>&1); then
    tail -n 40 "$log"
    echo "fuzz target $target failed; the crashing input is in $build" >&2
    exit 1
  fi
  tail -n 3 "$log"
done
echo "Fuzzing found nothing."
