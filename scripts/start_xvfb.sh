#!/usr/bin/env bash
# The start of zupgraf to its painted frame on an X server: the start benchmark of a Release
# build (build-release/, made when missing) on a private Xvfb display.
#   Usage: start_xvfb.sh [repetitions]   (default 21; medians)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
reps=${1:-21}
build=$top/build-release
[ -x "$build/bench/bench_app_start" ] || "$top/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DZUP_TESTS=OFF
exec 3< <(Xvfb -displayfd 1 -screen 0 1600x1000x24 -nolisten tcp 2>/dev/null & echo "pid $!")
read -r _ xpid <&3
display=""
for _ in $(seq 50); do
    if read -r -t 0.2 display <&3 && [ -n "$display" ]; then break; fi
done
trap 'kill "$xpid" 2>/dev/null || true' EXIT
[ -n "$display" ] || { echo "Xvfb did not start" >&2; exit 1; }
DISPLAY=:$display QT_QPA_PLATFORM=xcb "$build/bench/bench_app_start" \
    --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true 2>/dev/null | grep -E '^BM_|^-|^Benchmark'
