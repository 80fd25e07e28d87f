#!/usr/bin/env bash
# Runs, as an ordinary user, the tests that a privileged user cannot run:
# root writes into read-only folders, so those tests skip for root, and a
# save that keeps a group is only a test for a user who may not pick any
# group.  Run as root (continuous integration is), it creates the user
# vaskor-ci (with the extra group vaskor-desk) when it is missing and runs
# the tests as that user with setpriv; run as anyone else, it runs them as
# that user.  Fails when one of them fails or still skips.
#
#     scripts/test-unprivileged.sh [BUILD-FOLDER]   # default build/
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)

unit_tests='SafeFile.ReadOnlyFolderWritesAWritableFileInPlaceOnly:SafeFile.AFileTheUserMayNotWriteIsNotReplaced:Startup.UnwritableSettingsFileIsReportedByTheStatus:SettingsFile.FailedWriteReportsZeroAndKeepsTheOldFile'
e2e_tests='Faults.ReadOnlyFolderKeepsTheOldFileAndSaysSo:Files.WhatASaveKeeps:Files.AFileTheUserMayNotWriteIsNeverReplaced'
tool_tests='HolidayCommand.OutputThatIsNoFileOfTheUsersIsNeverReplaced'

as_user=()
if [ "$(id -u)" = 0 ]; then
    user=vaskor-ci
    getent group vaskor-desk >/dev/null || groupadd --system vaskor-desk
    if ! id -u "$user" >/dev/null 2>&1; then
        useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin \
            --user-group --groups vaskor-desk "$user"
    fi
    as_user=(setpriv --reuid="$user" --regid="$user" --init-groups --inh-caps=-all)

    # The user must reach the test programs and the sample data.  A
    # checkout under a private folder (/root, say) gets search permission
    # on its folders for the run, taken back at the end.
    opened=()
    restore() { for dir in "${opened[@]}"; do chmod o-x "$dir"; done; }
    trap restore EXIT
    reachable() {
        "${as_user[@]}" test -x "$build/tests/vaskor_tests" -a -x "$build/vaskor" -a -r "$root/data/VASKR.DAT"
    }
    if ! reachable; then
        for path in "$build" "$root"; do
            dir=$path
            while [ "$dir" != / ]; do
                dir=$(dirname "$dir")
                if [ "$(( 0$(stat -c %a "$dir") & 01 ))" = 0 ]; then
                    chmod o+x "$dir"
                    opened+=("$dir")
                fi
            done
        done
        if ! reachable; then
            echo "test-unprivileged: user $user cannot run the tests in $build" >&2
            exit 1
        fi
    fi
fi

status=0
run() {
    local program=$1 filter=$2 log
    log=$(mktemp)
    # HOME is where the user may write: the tests' own folders are in /tmp.
    if ! (cd /tmp && "${as_user[@]}" env HOME=/tmp "$program" --gtest_filter="$filter") >"$log" 2>&1; then
        status=1
    fi
    if grep -q '^\[  SKIPPED \]' "$log"; then
        echo "test-unprivileged: a test skipped for this user" >&2
        status=1
    fi
    grep -E '^\[ +(OK|FAILED|SKIPPED) +\]|Failure|ERROR' "$log" || true
    [ $status = 0 ] || cat "$log"
    rm -f "$log"
}
run "$build/tests/vaskor_tests" "$unit_tests"
run "$build/tests/vaskor_e2e_tests" "$e2e_tests"
if [ -x "$build/tests/vaskor_tool_tests" ]; then run "$build/tests/vaskor_tool_tests" "$tool_tests"; fi
echo "test-unprivileged: $( [ $status = 0 ] && echo passed || echo FAILED ) as $(${as_user[@]+"${as_user[@]}"} id -un)"
exit $status
