#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build and the tests need and
# this machine lacks.  Quiet when everything is there.
set -euo pipefail

need=()
command -v cmake >/dev/null 2>&1 || need+=(cmake)
command -v g++ >/dev/null 2>&1 || need+=(g++)
command -v ninja >/dev/null 2>&1 || need+=(ninja-build)
[ -e /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
[ -e /usr/include/gmock/gmock.h ] || need+=(libgmock-dev)
[ -e /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
if [ "${1:-}" = "--tests" ]; then
    command -v faketime >/dev/null 2>&1 || need+=(faketime)
    # The profile chart's SVG: rendered to PNG and decoded to find its curves.
    command -v rsvg-convert >/dev/null 2>&1 || need+=(librsvg2-bin)
    command -v pngtopnm >/dev/null 2>&1 || need+=(netpbm)
    command -v xmllint >/dev/null 2>&1 || need+=(libxml2-utils)
fi
# QuantLib only as the peer of the engine comparison (bench/engine), which
# is built only when it is found: scripts/ensure-tools.sh --bench
if [ "${1:-}" = "--bench" ]; then
    [ -e /usr/include/ql/quantlib.hpp ] || need+=(libquantlib0-dev)
fi

[ ${#need[@]} -eq 0 ] && exit 0

echo "Installing: ${need[*]}" >&2
if [ "$(id -u)" -eq 0 ]; then
    apt-get update -qq >/dev/null
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null
elif command -v sudo >/dev/null 2>&1; then
    sudo apt-get update -qq >/dev/null
    sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null
else
    echo "Please install these Debian packages first: ${need[*]}" >&2
    exit 1
fi
