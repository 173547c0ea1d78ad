#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and, given a target
# name, runs it over its corpus: ./fuzz.sh NAME [SECONDS].
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh packages
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_FUZZ=ON >/dev/null
cmake --build build-fuzz --parallel "$(nproc)"
if [ $# -ge 1 ]; then
  mkdir -p "fuzz/corpus/$1"
  "build-fuzz/fuzz/$1" -max_total_time="${2:-600}" -timeout=10 -rss_limit_mb=2048 "fuzz/corpus/$1"
fi
