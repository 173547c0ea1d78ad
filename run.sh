#!/usr/bin/env bash
# Sets up and builds when needed, then starts Corvane with the given arguments.
set -euo pipefail
# Relative paths are made absolute before the folder changes, so
# "./run.sh scene.cvscene" opens the scene it names; options stay as given.
arguments=()
for argument in "$@"; do
  if [[ -n "$argument" && "$argument" != /* && "$argument" != -* ]]; then
    argument="$PWD/$argument"
  fi
  arguments+=("$argument")
done
cd "$(dirname "$0")"
./setup.sh
exec ./build/corvane "${arguments[@]+"${arguments[@]}"}"
