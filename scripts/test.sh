#!/usr/bin/env bash
# Builds everything and runs every test: unit and screen tests, and the
# end-to-end journeys of the real program on a pseudo-terminal.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/ensure-tools.sh" --tests
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build"
cd "$root/build"
ctest --output-on-failure -j "$(nproc)"
