#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test twice: once in a normal build and
# once under AddressSanitizer (leak checking on) and UBSan. Every option that decides what is
# built is given here, so a tree configured otherwise before (by run.sh, by hand) is set back;
# a run that finds no test fails.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
export QT_QPA_PLATFORM=offscreen
jobs=${CTEST_PARALLEL_LEVEL:-$(nproc)}

"$top/scripts/build.sh" "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUP_SANITIZE=OFF -DZUP_TESTS=ON -DZUP_BENCH=ON -DZUP_GUI=ON
(cd "$top/build" && ctest --output-on-failure --no-tests=error -j "$jobs")

"$top/scripts/build.sh" "$top/build-asan" -DCMAKE_BUILD_TYPE=Debug -DZUP_SANITIZE=ON -DZUP_TESTS=ON -DZUP_BENCH=OFF -DZUP_GUI=ON
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
# What the system libraries keep for the whole process on purpose (see the file).
export LSAN_OPTIONS=suppressions=$top/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd "$top/build-asan" && ctest --output-on-failure --no-tests=error -j "$jobs")

# Fuzzing: every seed and damaged input once against the sanitizer build of fuzz/, then each
# target for 20 s side by side (about five minutes in all with the build).
"$top/scripts/fuzz.sh" ci
