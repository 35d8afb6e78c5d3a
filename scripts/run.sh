#!/usr/bin/env bash
# Installs what is missing, builds, and starts zupgraf from its program directory.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh" "$top/build" -DZUP_TESTS=OFF -DZUP_BENCH=OFF
exec "$top/build/bin/zupgraf" "$@"
