#!/usr/bin/env bash
# Installs what is missing, builds the test tree (with AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-test/ and runs every test once.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh packages

cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
  -DCORVANE_TESTS=ON -DCORVANE_SANITIZE=ON >/dev/null
cmake --build build-test --parallel "$(nproc)"

# A headless machine: offscreen SDL, a key window, a fresh per-user folder,
# and no route to any proxy.
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY ftp_proxy FTP_PROXY all_proxy ALL_PROXY no_proxy NO_PROXY
export SDL_VIDEODRIVER=offscreen CORVANE_ALWAYS_KEY=1
# Software GL on the calling thread and without a shader cache, also for the
# tools that tests start (see tests/support/TestMain.cpp).
export LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true
XDG_DATA_HOME=$(mktemp -d)
export XDG_DATA_HOME
trap 'rm -rf "$XDG_DATA_HOME"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

cd build-test
ctest --output-on-failure --parallel "$(nproc)"
