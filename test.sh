#!/usr/bin/env bash
# Installs what is missing, builds the test tree (with AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-test/ and runs every test once.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh packages

# Line tables (-g1) are all the sanitizers' reports need to name file and
# line; full debug information would cost a fifth more build time.
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DCORVANE_TESTS=ON -DCORVANE_SANITIZE=ON >/dev/null
cmake --build build-test --parallel "$(nproc)"

# Every test entry gets the headless environment from ctest
# (cmake/CorvaneTestEnvironment.cmake); entries that are not test programs
# get a fresh per-user folder here too.
XDG_DATA_HOME=$(mktemp -d)
export XDG_DATA_HOME
trap 'rm -rf "$XDG_DATA_HOME"' EXIT
# Without a record of the dynamic TLS blocks LeakSanitizer still scans them
# (glibc keeps them on the heap, reached from each thread's static TLS);
# with one, a stale entry the GL driver leaves can crash its tracer at exit.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:intercept_tls_get_addr=0}
# The software GL driver loses memory of its own now and then (tests/support/
# GLDriverLeaks.supp says which); a leak of ours is still reported.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/support/GLDriverLeaks.supp}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

cd build-test
ctest --output-on-failure --parallel "$(nproc)"
