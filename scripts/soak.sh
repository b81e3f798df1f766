#!/usr/bin/env bash
# Runs a ctest selection many times in a row while busy loops keep every core loaded, and
# prints every failure: a test that fails one run in a hundred shows up here.
#
# Usage: scripts/soak.sh [-n RUNS] [-l LOOPS] [-j JOBS] [-x] BUILD_DIR [ctest arguments...]
#   -n RUNS   how many times the selection runs (default 20)
#   -l LOOPS  busy loops for the load (default: one per core; 0 for none)
#   -j JOBS   tests ctest runs at once (default 1)
#   -x        stop at the first failing run
# Example:
#   scripts/soak.sh -n 300 build-asan -R 'SignalFault.*Viewer.*ToGroup'
# Ends with status 0 only when every run passed.
set -uo pipefail

runs=20
loops=$(nproc)
jobs=1
stop_first=0
while getopts "n:l:j:x" opt; do
  case $opt in
    n) runs=$OPTARG ;;
    l) loops=$OPTARG ;;
    j) jobs=$OPTARG ;;
    x) stop_first=1 ;;
    *) sed -n '5,10p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -lt 1 ] || [ ! -d "$1" ]; then
  sed -n '5,10p' "$0" >&2
  exit 2
fi
build=$1
shift

load_pids=()
stop_load() {
  for pid in "${load_pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${load_pids[@]}"; do wait "$pid" 2>/dev/null; done
  load_pids=()
}
trap stop_load EXIT
trap 'exit 130' INT TERM
for ((i = 0; i < loops; i++)); do
  bash -c 'while :; do :; done' &
  load_pids+=("$!")
done

log=$(mktemp)
failed_runs=0
declare -A failures=()
start=$(date +%s)
for ((run = 1; run <= runs; run++)); do
  if ctest --test-dir "$build" -j "$jobs" --output-on-failure "$@" >"$log" 2>&1; then
    if grep -q "No tests were found" "$log"; then
      echo "soak: the selection holds no tests" >&2
      exit 2
    fi
    echo "soak: run $run of $runs passed: $(grep -o '[0-9]* tests failed out of [0-9]*' "$log" | head -1 || true)"
    continue
  fi
  failed_runs=$((failed_runs + 1))
  echo "=== run $run of $runs failed ==="
  # The failing tests' own output, then their names.
  cat "$log"
  while read -r name; do
    [ -n "$name" ] && failures[$name]=$((${failures[$name]:-0} + 1))
  done < <(sed -n '/The following tests FAILED:/,$p' "$log" | sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (.*)$/\1/p')
  [ "$stop_first" = 1 ] && { runs=$run; break; }
done
rm -f "$log"

echo "soak: $runs run(s) of: ctest $* (in $build), $loops busy loop(s), $(( $(date +%s) - start )) s"
if [ "$failed_runs" -eq 0 ]; then
  echo "soak: every run passed"
  exit 0
fi
echo "soak: $failed_runs run(s) failed"
for name in "${!failures[@]}"; do echo "  ${failures[$name]}x $name"; done
exit 1
