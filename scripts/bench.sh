#!/usr/bin/env bash
# Builds the benchmarks and prints every figure: the console device's throughput, terminal
# bytes per frame, key-to-screen latency, start-up time, memory and idle CPU of a running
# magazine. Figures only; nothing here passes or fails.
#   scripts/bench.sh [--quick] [build-dir]      (default build dir: build-bench)
# --quick measures idle CPU for 5 s per place instead of 60 s, and fewer keys and starts.
set -euo pipefail
cd "$(dirname "$0")/.."

quick=0
build=build-bench
for arg in "$@"; do
  case "$arg" in
    --quick) quick=1 ;;
    -h|--help) sed -n '2,7p' "$0"; exit 0 ;;
    *) build="$arg" ;;
  esac
done

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
targets=(duskharbor issue dh_session_bench)
for src in bench/*.cpp; do targets+=("bench_$(basename "$src" .cpp)"); done
nice cmake --build "$build" -j2 --target "${targets[@]}" >/dev/null

section() { printf '\n== %s ==\n' "$1"; }
echo "DUSKHARBOR benchmarks, $(date -u +%Y-%m-%dT%H:%MZ), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"

section "Console device throughput (bench_ansi_device_bench)"
"$build/bench/bench_ansi_device_bench"

section "Terminal bytes per frame (bench_frame_bytes_bench)"
"$build/bench/bench_frame_bytes_bench" "$build/issue"

section "Main menu frames in detail (bench_menu_bench)"
"$build/bench/bench_menu_bench"

section "Presenter repaint sizes and an idle kbhit loop (bench_terminal_bench)"
if [ "$quick" = 1 ]; then "$build/bench/bench_terminal_bench" 3; else "$build/bench/bench_terminal_bench" 10; fi

# Any other benchmark added to bench/ runs too.
for exe in "$build"/bench/bench_*; do
  case "$(basename "$exe")" in
    bench_ansi_device_bench|bench_frame_bytes_bench|bench_menu_bench|bench_terminal_bench) ;;
    *) section "$(basename "$exe")"; "$exe" ;;
  esac
done

section "A magazine on a pty: start-up, latency, idle CPU, memory (dh_session_bench)"
if [ "$quick" = 1 ]; then
  "$build/tools/scale/dh_session_bench" --quick --program "$build/duskharbor" --issue "$build/issue"
else
  "$build/tools/scale/dh_session_bench" --program "$build/duskharbor" --issue "$build/issue"
fi

section "The web edition in chromium: site size, greeting on loopback and phone links, key latency, idle cost per place, memory (bench/web)"
scripts/web-build.sh "$build" "$build/web/wasm" "$build/web/site" >/dev/null
if [[ ! -d tests/web/node_modules/puppeteer-core ]]; then
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --prefix tests/web --no-audit --no-fund >/dev/null
fi
if [ "$quick" = 1 ]; then node bench/web/site_bench.mjs "$build/web/site" 5
else node bench/web/site_bench.mjs "$build/web/site" 60; fi
