#!/usr/bin/env bash
# The program at the edge of memory, driven as a user drives it: for each
# address-space limit (ulimit -v), BUILD/corvane starts on a copy of SCENE
# on a virtual X server of its own, selects the outline's rows from the
# first below the scene's to the last of its first level (a click, then a
# Shift-click), duplicates them (Ctrl+D), undoes that (Ctrl+Z), saves as a
# new file (Shift+Ctrl+S, the file panel answered by a stand-in zenity) and
# quits (Ctrl+Q). Each step waits for its effect (the outline drawn anew,
# the title naming the saved file, a box, the program's end) for at most
# PATIENCE seconds. A box is pictured, its title kept, and answered with
# Return as a user answers it.
#
# One line per limit says how the program ended (its exit status, or the
# signal that ended it, or "hung" when it did not end and was killed), the
# steps that showed no effect, the boxes, the log's lines about memory, and
# the saved file: whether scenedump reads it and the mesh objects it holds
# beside those of SCENE (the undo leaves the scene as it was opened). No
# limit may end the program by a signal, and a saved file must read whole.
#
#   bench/program_memory.sh BUILD SCENE [WORK]
#
# BUILD is an optimised build tree holding corvane and tools/scenedump;
# WORK (default a new temporary folder) keeps, per limit, the program's
# log, its screenshots (step.png), the boxes (box-N.png) and the saved file.
# LIMITS (GB, default 1.0 1.25 1.5 1.75 2.0), PATIENCE (seconds, default
# 600) and ROWS (the first and last rows to select, window points from the
# top left; the default fits a scene whose first level is a sky, a camera
# and an imported model's group) set the runs.
set -euo pipefail

if [[ $# -lt 2 || ! -x $1/corvane || ! -s $2 ]]; then
  echo "usage: $0 BUILD SCENE [WORK]   (BUILD/corvane and SCENE must exist)" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
scene=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
work=${3:-$(mktemp -d)}
work=$(mkdir -p "$work" && cd "$work" && pwd)
limits=${LIMITS:-"1.0 1.25 1.5 1.75 2.0"}
patience=${PATIENCE:-600}
read -r first last <<<"${ROWS:-"68,75 90,115"}"
# The outline's panel in the window, as import crops it: what a selection,
# a duplicate and an undo redraw, and nothing animates.
outline=250x230+5+35

# What scenedump, off screen, prints of a scene file.
dump() { SDL_VIDEODRIVER=offscreen "$build/tools/scenedump" "$1"; }
wanted=$(dump "$scene" 2>/dev/null | grep -c '^ *MSHO ' || true)

# shellcheck source=bench/program_session.sh
source "$(dirname "$0")/program_session.sh"
outline_now() { import -window "$(main_window)" -crop "$outline" +repage rgb:- 2>/dev/null | md5sum; }
outline_changed() { [[ $(outline_now) != "$before" ]]; }

# One step: the input sent, then its effect waited for and pictured.
step() {
  local name=$1 condition=$2
  shift 2
  kill -0 "$program" 2>/dev/null || return 0
  before=$(outline_now)
  "$@" 2>/dev/null || true
  wait_for $condition || late="$late $name"
  picture "$name"
}

run_limit() {
  local limit=$1
  run=$work/$limit
  rm -rf "$run"
  mkdir -p "$run/bin"
  cp "$scene" "$run/opened.cvscene"
  # The file panel's stand-in: every panel answers the new file; a box that
  # reaches zenity (SDL could not show it) is closed, its words kept.
  cat >"$run/bin/zenity" <<EOF
#!/bin/bash
printf '%s\n' "\$*" >>"$run/zenity.txt"
[[ " \$* " == *" --file-selection "* ]] && { echo "$run/saved.cvscene"; exit 0; }
exit 1
EOF
  chmod +x "$run/bin/zenity"
  session_start "$limit" "$run/opened.cvscene"
  late=

  wait_for titled "opened.cvscene\$" || late="$late open"
  picture open
  local window
  window=$(main_window)
  step select outline_changed xdotool mousemove --window "$window" ${first/,/ } click 1
  step select-range outline_changed xdotool keydown shift mousemove --window "$window" ${last/,/ } click 1 keyup shift
  step duplicate outline_changed xdotool key --window "$window" ctrl+d
  step undo outline_changed xdotool key --window "$window" ctrl+z
  step save "titled saved.cvscene\$" xdotool key --window "$window" shift+ctrl+s
  step quit "false" xdotool key --window "$window" ctrl+q

  session_end

  local saved="none"
  if [[ -s $run/saved.cvscene ]]; then
    local dumped=0
    dump "$run/saved.cvscene" >"$run/saved.dump" 2>&1 || dumped=$?
    saved="reads $( ((dumped == 0)) && echo yes || echo "no ($dumped)"), $(grep -c '^ *MSHO ' "$run/saved.dump" || true) of $wanted objects"
  fi
  local memory
  memory=$(grep -ciE 'memory|GL error|CPR ERROR' "$run/log.txt" || true)
  printf '%-5s ended %-5s no effect:%-18s boxes %s, log lines on memory %s, saved file: %s\n' "$limit" "$ended" \
    "${late:- none}" "$boxcount" "$memory" "$saved"
}

for limit in $limits; do
  run_limit "$limit"
done
echo "(boxes' titles in $work/LIMIT/boxes.txt, logs in $work/LIMIT/log.txt, screenshots beside them)"
