#!/bin/sh
# Installs what is missing, builds and runs every test. Each test has a time
# limit that fits it (see cmake/QzTest.cmake), so a hung test fails in minutes.
set -eu
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build
cd build
ctest --output-on-failure -j2 "$@"
