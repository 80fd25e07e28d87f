#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/ and runs the whole test suite on it (unit and screen tests and
# the end-to-end journeys of the real program).  Any sanitizer report fails
# the run, also one from a program a test started, whose output the test
# may not show: every report is written to build-asan/sanitizer-logs/, and
# the run fails when a report is found there at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-asan"
logs="$build/sanitizer-logs"

"$root/scripts/ensure-tools.sh" --tests
started=$SECONDS
cmake -S "$root" -B "$build" -G Ninja -DVASKOR_SANITIZE=ON -DVASKOR_BENCHMARKS=OFF -DVASKOR_WERROR=ON >/dev/null
cmake --build "$build"
echo "sanitize: built in $((SECONDS - started)) s"

rm -rf "$logs"
mkdir -p "$logs"
# halt_on_error: the first report ends the process with a failure.  The
# end-to-end tests hand these options on to the programs they start.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:log_path=$logs/asan:log_exe_name=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$logs/ubsan:log_exe_name=1"

# LeakSanitizer stops the process's threads with ptrace; where the sandbox
# refuses that, leak checking is turned off rather than failing every test.
if ! ASAN_OPTIONS="detect_leaks=1" "$build/tests/vaskor_tests" --gtest_list_tests >/dev/null 2>&1; then
    echo "sanitize: leak checking does not work here; running without it" >&2
    export ASAN_OPTIONS="${ASAN_OPTIONS/detect_leaks=1/detect_leaks=0}"
fi

status=0
(cd "$build" && ctest --output-on-failure -j "$(nproc)") || status=$?

# A test that raises a signal on purpose (to see the terminal put back
# after a crash) leaves the runtime's note of that signal: raise() is at
# the top of its stack.  A log with no report in it holds a runtime's own
# remark (LeakSanitizer could not stop a thread of a program that was
# ending, say).  Every other report fails the run.
reports=0
for f in "$logs"/*; do
    [ -e "$f" ] || continue
    if ! grep -q -E 'ERROR: |runtime error|SUMMARY: ' "$f"; then
        echo "sanitize: a remark, not a report: $(basename "$f"): $(head -c 200 "$f")"
        continue
    fi
    if grep -q 'ERROR: AddressSanitizer: \(SEGV\|ABRT\|BUS\|FPE\|ILL\)' "$f" &&
        grep -E '^ +#[0-2] ' "$f" | grep -q -E ' in (raise|__GI_raise|__pthread_kill_implementation|pthread_kill) '; then
        echo "sanitize: a signal raised on purpose by a test, not a fault: $(basename "$f")"
        continue
    fi
    reports=$((reports + 1))
    echo "---- sanitizer report $f" >&2
    cat "$f" >&2
done
if [ $reports -gt 0 ]; then
    echo "sanitize: $reports sanitizer report(s)" >&2
    status=1
fi
echo "sanitize: finished in $((SECONDS - started)) s"
exit $status
