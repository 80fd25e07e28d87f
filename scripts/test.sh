#!/usr/bin/env bash
# Builds everything and runs every test: unit and screen tests, and the
# end-to-end journeys of the real program on a pseudo-terminal.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/ensure-tools.sh" --tests
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build"
cd "$root/build"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
set +e
ctest --output-on-failure -j "$(nproc)" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
set -e

# One closing line with the counts.
total=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -n 1)
failed=$(sed -n 's/.*, \([0-9]*\) tests failed out of.*/\1/p' "$log" | tail -n 1)
skipped=$(grep -c '(Skipped)$' "$log" || true)
if [ -n "$total" ] && [ -n "$failed" ]; then
    echo "tests: $((total - failed - skipped)) passed, $failed failed, $skipped skipped"
fi
exit $status
