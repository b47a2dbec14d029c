#!/bin/sh
# Installs what is missing, builds and starts QZ Link with the simulated
# drive network. --headless runs it inside a virtual display.
set -eu
cd "$(dirname "$0")"
headless=0
if [ "${1:-}" = "--headless" ]; then
    headless=1
    shift
fi
./scripts/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build --target qzlink
if [ "$headless" -eq 1 ]; then
    exec xvfb-run -a ./build/src/qzlink --demo "$@"
fi
exec ./build/src/qzlink --demo "$@"
