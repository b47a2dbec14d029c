#!/bin/sh
# Installs what is missing, builds and runs every test. Each test has a time
# limit that fits it (see cmake/QzTest.cmake), so a hung test fails in minutes.
set -eu
cd "$(dirname "$0")"
./scripts/install-deps.sh
# The compiler cache when there is one.
if command -v ccache >/dev/null 2>&1; then
    cmake -S . -B build -G Ninja -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
else
    cmake -S . -B build -G Ninja
fi
cmake --build build
cd build
ctest --output-on-failure -j2 "$@"
