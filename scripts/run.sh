#!/usr/bin/env bash
# Builds the program and starts it in work/, a working folder seeded from the
# shipped sample data on first use, so the tracked samples are never
# rewritten when the program saves its settings.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/ensure-tools.sh"
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build" --target vaskor >/dev/null

mkdir -p "$root/work"
for f in VASKR.DAT VSHDY.LST VSMGN.TBL; do
    [ -e "$root/work/$f" ] || cp "$root/data/$f" "$root/work/$f"
done
cd "$root/work"
exec "$root/build/vaskor" "$@"
