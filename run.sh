#!/usr/bin/env bash
# Sets up and builds when needed, then starts Corvane with the given arguments
# in the folder it was started from: the program finds its data beside itself
# and takes relative paths against that folder.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
(cd "$root" && ./setup.sh)
exec "$root/build/corvane" "$@"
