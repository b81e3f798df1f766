#!/usr/bin/env bash
# A short fuzzing pass over every libFuzzer target (fuzz/*.cpp): builds them with clang,
# ASan and UBSan, runs each briefly on a copy of its seed corpus fuzz/corpus/<name>/, with its
# dictionary fuzz/dict/<name>.dict when it has one, and fails on the first crash, leak, hang
# or sanitizer report.
# Usage: scripts/fuzz-smoke.sh [seconds per target, default 15]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
secs=${1:-${FUZZ_SECONDS:-15}}
dir=build-fuzz

# The libraries are instrumented too, so the fuzzer sees coverage of the code under test and
# the sanitizers check it.
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DDH_FUZZ=ON -DDH_TESTS=OFF -DDH_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/dev/null

mapfile -t targets < <(ninja -C "$dir" -t targets all | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\): .*/\1/p' | sort -u)
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz-smoke: no fuzz targets"
  exit 0
fi
# Build-time tools run instrumented too; their exit-time leaks are not what this pass is for.
ASAN_OPTIONS=detect_leaks=0 cmake --build "$dir" -j "$(nproc)" --target "${targets[@]}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for t in "${targets[@]}"; do
  name=${t#fuzz_}
  corpus="$work/$name"
  mkdir -p "$corpus"
  if [ -d "fuzz/corpus/$name" ]; then cp -r "fuzz/corpus/$name/." "$corpus/"; fi
  dict=()
  if [ -f "fuzz/dict/$name.dict" ]; then dict=(-dict="$root/fuzz/dict/$name.dict"); fi
  echo "fuzz-smoke: $t for ${secs}s on $(find "$corpus" -type f | wc -l) seeds"
  if (cd "$work" && "$root/$dir/fuzz/$t" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 "${dict[@]}" "$corpus" >"$work/$name.log" 2>&1); then
    grep -E '^stat::number_of_executed_units|^Done' "$work/$name.log" | tail -2 || true
  else
    tail -n 60 "$work/$name.log"
    mkdir -p "$dir/crashes"
    cp "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* "$dir/crashes/" 2>/dev/null || true
    echo "fuzz-smoke: $t FAILED (reproducers in $dir/crashes/)"
    failed=$((failed + 1))
  fi
done
if [ "$failed" -ne 0 ]; then
  echo "fuzz-smoke: $failed of ${#targets[@]} targets failed"
  exit 1
fi
echo "fuzz-smoke: every target (${#targets[@]}) ran clean"
