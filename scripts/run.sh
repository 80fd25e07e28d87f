#!/usr/bin/env bash
# Builds the program and its tools (build/tools/vaskor-calc and
# build/tools/vaskor-holidays) and starts the program in work/, a working
# folder seeded from the shipped sample data on first use, so the tracked
# samples are never rewritten when the program saves its settings.  The build says nothing
# when it works; when it fails, its log is shown and the script stops.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/ensure-tools.sh"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { cmake -S "$root" -B "$root/build" -G Ninja &&
       cmake --build "$root/build" --target vaskor vaskor-calc vaskor-holidays; } >"$log" 2>&1; then
    cat "$log" >&2
    echo "run.sh: the build failed (log above)" >&2
    exit 1
fi
rm -f "$log"
trap - EXIT

mkdir -p "$root/work"
for f in VASKR.DAT VSHDY.LST VSMGN.TBL; do
    [ -e "$root/work/$f" ] || cp "$root/data/$f" "$root/work/$f"
done
cd "$root/work"
exec "$root/build/vaskor" "$@"
