#!/usr/bin/env bash
# Sets up and builds when needed, then starts Corvane with the given arguments.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
exec ./build/corvane "$@"
