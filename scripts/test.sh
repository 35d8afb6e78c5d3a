#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test twice:
# once in a normal build and once under AddressSanitizer and UBSan.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

"$top/scripts/build.sh" "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
(cd "$top/build" && ctest --output-on-failure -j "$jobs")

"$top/scripts/build.sh" "$top/build-asan" -DCMAKE_BUILD_TYPE=Debug -DZUP_SANITIZE=ON -DZUP_BENCH=OFF
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd "$top/build-asan" && ctest --output-on-failure -j "$jobs")

# Fuzzing: every seed and damaged input once against the sanitizer build of fuzz/, then each
# target for 20 s side by side (about five minutes in all with the build).
"$top/scripts/fuzz.sh" ci
