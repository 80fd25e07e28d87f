#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each of them for a
# short while from the starting inputs in fuzz/corpus/.  Fails when any target
# crashes, trips a sanitizer, times out or breaks one of its checks; the
# input that did it is kept in build-fuzz/artifacts/.
#
#   scripts/fuzz.sh                 about a minute of fuzzing in all
#   scripts/fuzz.sh --seconds N     N seconds for every target
#   scripts/fuzz.sh --only NAME     one target (settings_file, holidays,
#                                   fee_table, number_field, date_entry,
#                                   program, program_settings, calc_book); may be
#                                   given more than once
#   scripts/fuzz.sh --replay PATH   run the inputs in PATH (a file or a
#                                   folder, e.g. fuzz/crashes/program) once
#                                   through the target named by --only
#   VASKOR_FUZZ_TIME=N              total seconds of the default run (60)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"

all_targets=(settings_file holidays fee_table number_field date_entry program program_settings calc_book)
targets=()
seconds=""
replay=""
while [ $# -gt 0 ]; do
    case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --only) targets+=("$2"); shift 2 ;;
    --replay) replay="$2"; shift 2 ;;
    *) echo "usage: $0 [--seconds N] [--only TARGET]... [--replay PATH]" >&2; exit 2 ;;
    esac
done
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")

# clang with its libFuzzer and sanitizer runtimes, from Debian's packages
# when they are missing.
fuzzer_works() {
    command -v clang++ >/dev/null 2>&1 || return 1
    local probe
    probe=$(mktemp -d)
    printf '%s\n' 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' \
        >"$probe/probe.cpp"
    local ok=0
    clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" \
        >/dev/null 2>&1 || ok=1
    rm -rf "$probe"
    return $ok
}
"$root/scripts/ensure-tools.sh"
if ! fuzzer_works; then
    echo "Installing clang and its fuzzer runtime" >&2
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq >/dev/null
    # The runtime package has this name on current Debian; older releases
    # ship the runtimes with clang itself.
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq clang libclang-rt-dev >/dev/null ||
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq clang >/dev/null
    fuzzer_works || { echo "clang cannot build libFuzzer targets here" >&2; exit 1; }
fi

started=$SECONDS
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DVASKOR_FUZZ=ON \
    -DVASKOR_TESTS=OFF -DVASKOR_BENCHMARKS=OFF -DVASKOR_WERROR=ON >/dev/null
cmake --build "$build" --target fuzz_targets
echo "fuzz: built in $((SECONDS - started)) s"

export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"

mkdir -p "$build/artifacts"
if [ -n "$replay" ]; then
    [ ${#targets[@]} -eq 1 ] || { echo "--replay needs one --only TARGET" >&2; exit 2; }
    inputs=("$replay")
    [ -d "$replay" ] && mapfile -t inputs < <(find "$replay" -type f ! -name '*.md' | sort)
    still=0
    for input in "${inputs[@]}"; do
        if "$build/fuzz/fuzz_${targets[0]}" "$input" >"$build/artifacts/replay.log" 2>&1; then
            echo "fuzz: passes now: $input"
        else
            still=$((still + 1))
            echo "fuzz: still fails: $input"
            grep -a -E '==vaskor-fuzz==|ERROR: |SUMMARY: |runtime error' "$build/artifacts/replay.log" | head -3
        fi
    done
    [ $still -eq 0 ]
    exit
fi

# Seconds for each target: the two whole-program targets explore by far
# the largest space and get a quarter of the time each, the others share
# the rest.
total=${VASKOR_FUZZ_TIME:-60}
is_whole_program() { [ "$1" = program ] || [ "$1" = program_settings ]; }
time_of() {
    if [ -n "$seconds" ]; then
        echo "$seconds"
        return
    fi
    local whole=0 others=0 t
    for t in "${targets[@]}"; do
        if is_whole_program "$t"; then whole=$((whole + 1)); else others=$((others + 1)); fi
    done
    if [ $others -eq 0 ] || [ $whole -eq 0 ]; then
        echo $(((total + ${#targets[@]} - 1) / ${#targets[@]}))
    elif is_whole_program "$1"; then
        echo $((total / 4))
    else
        local rest=$((total - whole * (total / 4)))
        echo $(((rest + others - 1) / others))
    fi
}

max_len_of() {
    case "$1" in
    program) echo 1024 ;;
    settings_file | holidays | fee_table | program_settings) echo 4096 ;;
    *) echo 256 ;;
    esac
}

# Key sequences of the whole program need length to get anywhere: let
# libFuzzer grow its inputs sooner than it would.
extra_flags_of() {
    case "$1" in
    program | program_settings) echo "-len_control=20" ;;
    *) echo "" ;;
    esac
}

mkdir -p "$build/artifacts"
passed=0
failed=0
failures=()
for target in "${targets[@]}"; do
    corpus="$build/corpus/$target"
    mkdir -p "$corpus"
    seeds="$root/fuzz/corpus/$target"
    dict=()
    dict_file="$root/fuzz/dict/$target.dict"
    [ "$target" = program_settings ] && dict_file="$root/fuzz/dict/settings_file.dict"
    [ -f "$dict_file" ] && dict=(-dict="$dict_file")
    log="$build/artifacts/$target.log"
    t=$(time_of "$target")
    status=0
    # New inputs go to the first folder (a scratch corpus that grows from
    # run to run); the corpus files are only read.
    (cd "$build" && "$build/fuzz/fuzz_$target" -max_total_time="$t" -timeout=10 \
        -rss_limit_mb=2560 -max_len="$(max_len_of "$target")" $(extra_flags_of "$target") \
        -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$target-" "${dict[@]}" "$corpus" "$seeds") \
        >"$log" 2>&1 || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    # With VASKOR_FUZZ_OVERRUN=report text past the screen edge only is
    # reported: name the places, so they are not lost in the log.
    overruns=$(grep -a -c '==vaskor-fuzz== (reported)' "$log" || true)
    if [ "${overruns:-0}" -gt 0 ]; then
        echo "fuzz: $target writes past the screen edge at $overruns place(s):"
        grep -a '==vaskor-fuzz== (reported)' "$log" | sed 's/.* by /fuzz:   /' | sort -u
    fi
    if [ $status -eq 0 ]; then
        passed=$((passed + 1))
        echo "fuzz: $target ok, ${runs:-?} runs in $t s"
    else
        failed=$((failed + 1))
        failures+=("$target")
        echo "fuzz: $target FAILED (status $status); log $log" >&2
        grep -E '==vaskor-fuzz==|ERROR: |SUMMARY: |runtime error|Test unit written' "$log" | head -20 >&2 || true
    fi
done

echo "fuzz: finished in $((SECONDS - started)) s"
[ $failed -eq 0 ] || echo "fuzz: failing targets: ${failures[*]}" >&2
echo "fuzz: $passed passed, $failed failed"
[ $failed -eq 0 ]
