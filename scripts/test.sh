#!/usr/bin/env bash
# Builds everything (every warning an error) and runs every test: unit and
# screen tests, and the end-to-end journeys of the real program on a
# pseudo-terminal.  The unit binaries then run once more each as one
# process, shuffled and repeated, so that no test leans on state another
# left behind or on a process of its own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/ensure-tools.sh" --tests
cmake -S "$root" -B "$root/build" -G Ninja -DVASKOR_WERROR=ON >/dev/null
cmake --build "$root/build"
cd "$root/build"
log=$(mktemp)
junit=$(mktemp)
trap 'rm -f "$log" "$log.one" "$junit"' EXIT
set +e
ctest --output-on-failure -j "$(nproc)" --output-junit "$junit" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}

for binary in vaskor_tests vaskor_engine_tests vaskor_tool_tests; do
    [ -x "tests/$binary" ] || continue
    if "tests/$binary" --gtest_shuffle --gtest_repeat=3 --gtest_brief=1 >"$log.one" 2>&1; then
        echo "$binary: passed as one process, shuffled, three times"
    else
        cat "$log.one"
        echo "$binary: FAILED as one process (shuffled, repeated)"
        status=1
    fi
done
rm -f "$log.one"
set -e

# Each skipped test with the reason it gave: the lines between GoogleTest's
# "file:line: Skipped" and its "[  SKIPPED ]" in the test's output.
awk '
    function unescape(t) {
        gsub(/&lt;/, "<", t); gsub(/&gt;/, ">", t); gsub(/&quot;/, "\"", t)
        gsub(/&apos;/, "\047", t); gsub(/&amp;/, "\\&", t)
        return t
    }
    /<testcase / {
        name = $0; sub(/.*<testcase name="/, "", name); sub(/".*/, "", name)
        skipped = $0 ~ /status="notrun"/; reason = ""; taking = 0
    }
    taking && /^\[  SKIPPED \]/ { taking = 0 }
    taking { reason = reason (reason == "" ? "" : " ") $0 }
    /: Skipped$/ { taking = 1 }
    /<\/testcase>/ && skipped {
        print "skipped: " name ": " (reason == "" ? "(no reason given)" : unescape(reason))
        skipped = 0
    }
' "$junit"

# One closing line with the counts.
total=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -n 1)
failed=$(sed -n 's/.*, \([0-9]*\) tests failed out of.*/\1/p' "$log" | tail -n 1)
skipped=$(grep -c '(Skipped)$' "$log" || true)
if [ -n "$total" ] && [ -n "$failed" ]; then
    echo "tests: $((total - failed - skipped)) passed, $failed failed, $skipped skipped"
fi
exit $status
