#!/usr/bin/env bash
# Installs what is missing, builds the programs and starts zupgraf from its program directory.
# It shares build/ with test.sh and configures it the same way, so neither undoes the other.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUP_TESTS=ON -DZUP_BENCH=ON >/dev/null
cmake --build "$top/build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target zupgraf vk_e7
exec "$top/build/bin/zupgraf" "$@"
