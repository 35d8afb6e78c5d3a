#!/usr/bin/env bash
# Configures and builds one tree: build.sh DIR [cmake options...]
# CMAKE_BUILD_PARALLEL_LEVEL limits the compile jobs (default: one per processor).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
cmake -S "$top" -B "$dir" -G Ninja "$@" >/dev/null
cmake --build "$dir" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
