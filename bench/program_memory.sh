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

# The program's top-level window, and any box shown beside it: a window of
# another title (the program's own, its main and its progress window, are
# titled with its name), which xdotool's search does not list for SDL's.
main_window() { xdotool search --onlyvisible --name "^Veskarin Corvane" 2>/dev/null | head -1; }
boxes() {
  xwininfo -root -children 2>/dev/null | awk '/^ +0x/ && !/"Veskarin Corvane/ { print $1 }' | while read -r window; do
    if xwininfo -id "$window" 2>/dev/null | grep -q 'IsViewable'; then
      echo "$((window))"
    fi
  done
}
picture() { import -window root "$run/$1.png" 2>/dev/null || true; }
outline_now() { import -window "$(main_window)" -crop "$outline" +repage rgb:- 2>/dev/null | md5sum; }

# Waits until the condition (a command) holds, the program has ended or the
# patience runs out; answers every box that shows meanwhile, which is an
# effect too. False when the patience ran out.
wait_for() {
  local deadline=$((SECONDS + patience))
  while ((SECONDS < deadline)); do
    kill -0 "$program" 2>/dev/null || return 0
    local shown
    shown=$(boxes)
    if [[ -n $shown ]]; then
      for box in $shown; do
        boxcount=$((boxcount + 1))
        echo "box $boxcount: '$(xwininfo -id "$box" | sed -n 's/^xwininfo: Window id: [^ ]* "\(.*\)"$/\1/p')'" \
          >>"$run/boxes.txt"
        picture "box-$boxcount"
        xdotool windowfocus "$box" key Return 2>/dev/null || true
      done
      # The focus stays where the box was: the user clicks the window.
      xdotool windowfocus "$(main_window)" 2>/dev/null || true
      return 0
    fi
    "$@" && return 0
    sleep 0.5
  done
  return 1
}
outline_changed() { [[ $(outline_now) != "$before" ]]; }
titled() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }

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
  mkdir -p "$run/bin" "$run/data/Veskarin Corvane" "$run/out"
  cp "$scene" "$run/opened.cvscene"
  printf 'updateCheck 0\noutputDirectory %s\n' "$run/out" >"$run/data/Veskarin Corvane/prefs.txt"
  # The file panel's stand-in: every panel answers the new file; a box that
  # reaches zenity (SDL could not show it) is closed, its words kept.
  cat >"$run/bin/zenity" <<EOF
#!/bin/bash
printf '%s\n' "\$*" >>"$run/zenity.txt"
[[ " \$* " == *" --file-selection "* ]] && { echo "$run/saved.cvscene"; exit 0; }
exit 1
EOF
  chmod +x "$run/bin/zenity"

  # A display of its own: the first free number, told by the server.
  Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1600x1000x24 3>"$run/display" 2>"$run/xvfb.log" &
  local server=$!
  while [[ ! -s $run/display ]] && kill -0 "$server" 2>/dev/null; do sleep 0.2; done
  export DISPLAY=:$(cat "$run/display")
  local kb
  kb=$(awk -v g="$limit" 'BEGIN { printf "%d", g * 1024 * 1024 }')
  (
    cd "$build"
    ulimit -v "$kb"
    export PATH=$run/bin:$PATH XDG_DATA_HOME=$run/data CORVANE_ALWAYS_KEY=1
    exec ./corvane "$run/opened.cvscene"
  ) >"$run/log.txt" 2>&1 &
  program=$!
  boxcount=0 late=
  : >"$run/boxes.txt"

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

  local status=0 ended
  if kill -0 "$program" 2>/dev/null; then
    kill -KILL "$program"
    wait "$program" || true
    ended=hung
  else
    wait "$program" || status=$?
    ended=$status
    ((status > 128)) && ended=$(kill -l $((status - 128)))
  fi
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true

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
