#!/bin/sh
# clang-tidy over src/ and the build with warnings as errors (ci preset).
# Each fails on any finding.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1

echo "== clang-tidy"
# Configured as test.sh configures it; nothing needs building first.
if command -v ccache >/dev/null 2>&1; then
    cmake -S . -B build -G Ninja -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
else
    cmake -S . -B build -G Ninja
fi
tidy_log=$(mktemp)
trap 'rm -f "$tidy_log"' EXIT
status=0
run-clang-tidy -p build -j2 -quiet "^$root/src/" >"$tidy_log" 2>&1 || status=$?
if [ "$status" -ne 0 ] || grep -Eq '(warning|error):' "$tidy_log"; then
    grep -E -A3 '(warning|error):' "$tidy_log" || tail -n 50 "$tidy_log"
    echo "clang-tidy failed (findings above)" >&2
    exit 1
fi

echo "== build with warnings as errors"
cmake --preset ci
cmake --build --preset ci
