#!/usr/bin/env bash
# Builds and runs every test: the plain build (unit, harness and end-to-end
# tests), the whole suite under AddressSanitizer + UndefinedBehaviorSanitizer,
# and the timer and keyer tests under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh tests
jobs=$(nproc)

build() {  # dir sanitizer
  cmake -S . -B "$1" -DQK_SANITIZE="$2" -DQK_BUILD_TESTS=ON >/dev/null
  cmake --build "$1" -j "$jobs"
}

build build ""
(cd build && ctest --output-on-failure -j "$jobs")

build build-asan address
(cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs")

build build-tsan thread
(cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j "$jobs")
echo "all test builds passed"
