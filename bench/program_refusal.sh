#!/usr/bin/env bash
# The program after a refusal for memory, driven as a user drives it: at an
# address-space limit (ulimit -v), BUILD/corvane on a virtual X server of its
# own imports LARGE (refused, a box), starts a new scene (Ctrl+N), imports
# SMALL (Ctrl+B) and keeps a picture of the view: the sky behind the model.
# Then, CYCLES times over, it opens SCENE (Ctrl+O; refused, a box), starts a
# new scene and imports SMALL again. The file panels are answered by a
# stand-in zenity, a box by Return as a user answers it (an offer to save
# the scene first saves it). Each step waits for its effect (a box, the
# log's line for the new scene or the model) for at most PATIENCE seconds.
#
# One line per cycle says how the open ended (the box's title), whether
# SMALL was imported without a box, how far the view differs from the first
# picture (ImageMagick's count of pixels off by more than 2 %: the sky and
# the model drawn alike keep it near 0), the program's address space
# (VmSize) and the log's lines about memory; then how the program ended at
# Ctrl+Q (its status, a signal's name, or "hung"). After a refusal the program must do what it could before: every
# import of SMALL with its sky drawn, and no drift of the address space.
#
#   bench/program_refusal.sh BUILD LARGE SCENE SMALL [WORK]
#
# BUILD is an optimised build tree holding corvane; LARGE a model and SCENE
# a scene file that the limit cannot hold (bench/memory_matrix.sh makes
# shared200k's); SMALL a model it can (duck.dae of assimp-testmodels). WORK
# (default a new temporary folder) keeps the log, the screenshots and the
# boxes' pictures. LIMIT (GB, default 1.0), CYCLES (default 5) and PATIENCE
# (seconds, default 900) set the run.
set -euo pipefail

if [[ $# -lt 4 || ! -x $1/corvane || ! -s $2 || ! -s $3 || ! -s $4 ]]; then
  echo "usage: $0 BUILD LARGE SCENE SMALL [WORK]   (BUILD/corvane and the files must exist)" >&2
  exit 2
fi
absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
build=$(cd "$1" && pwd)
large=$(absolute "$2")
scene=$(absolute "$3")
small=$(absolute "$4")
run=${5:-$(mktemp -d)}
run=$(mkdir -p "$run" && cd "$run" && pwd)
limit=${LIMIT:-1.0}
cycles=${CYCLES:-5}
patience=${PATIENCE:-900}
# The view in the window, as import crops it: the sky and the model.
view=640x600+320+100

# shellcheck source=bench/program_session.sh
source "$(dirname "$0")/program_session.sh"

lines() { grep -c "$1" "$run/log.txt" || true; }
memory_lines() { grep -ciE 'memory' "$run/log.txt" || true; }
log_grew() { (($(lines "$1") > $2)); }
view_picture() { import -window "$(main_window)" -crop "$view" +repage "$run/$1.png" 2>/dev/null || true; }
address_space() { awk '/^VmSize/ { printf "%d", $2 / 1024 }' "/proc/$program/status" 2>/dev/null || echo -; }

# The input sent, then the log's line for its effect waited for, and a box
# that a refusal shows a moment after; sets shown to the boxes shown.
send() {
  local line=$1 count before=$boxcount
  shift
  count=$(lines "$line")
  "$@" 2>/dev/null || true
  wait_for log_grew "$line" "$count" || true
  sleep 3
  wait_for true || true
  shown=$((boxcount - before))
}

# Waits for a box of the title, answering the others (an offer to save);
# sets titled_box to its line of boxes.txt, empty when none came.
wait_for_box() {
  local deadline=$((SECONDS + patience))
  titled_box=
  while [[ -z $titled_box ]] && ((SECONDS < deadline)) && kill -0 "$program" 2>/dev/null; do
    local before=$boxcount
    wait_for false || true
    titled_box=$(tail -n $((boxcount - before)) "$run/boxes.txt" | grep -F "'$1'" || true)
  done
}

# The file panel's stand-in: an open panel answers the file named in
# $run/next, a save panel $run/saved.cvscene; a box that reaches zenity (SDL
# could not show it) is closed, its words kept.
mkdir -p "$run/bin"
cat >"$run/bin/zenity" <<EOF
#!/bin/bash
printf '%s\n' "\$*" >>"$run/zenity.txt"
if [[ " \$* " == *" --file-selection "* ]]; then
  [[ " \$* " == *" --save "* ]] && echo "$run/saved.cvscene" || cat "$run/next"
  exit 0
fi
exit 1
EOF
chmod +x "$run/bin/zenity"
session_start "$limit"
wait_for titled "^Veskarin Corvane" || true
window=$(main_window)

echo "$large" >"$run/next"
xdotool key --window "$window" ctrl+b 2>/dev/null || true
wait_for_box "Model Not Imported"
printf 'first: %s %s\n' "$(basename "$large")" "${titled_box:-imported with no box}"
send "opening sky" xdotool key --window "$window" ctrl+n
echo "$small" >"$run/next"
send "opening model" xdotool key --window "$window" ctrl+b
view_picture first
printf 'first: %s imported with %s boxes, %s MiB mapped\n' "$(basename "$small")" "$shown" "$(address_space)"

for ((cycle = 1; cycle <= cycles; cycle++)); do
  memory=$(memory_lines)
  echo "$scene" >"$run/next"
  xdotool key --window "$window" ctrl+o 2>/dev/null || true
  wait_for_box "Scene Read Error"
  opened=${titled_box:-"read with no box"}
  send "opening sky" xdotool key --window "$window" ctrl+n
  echo "$small" >"$run/next"
  send "opening model" xdotool key --window "$window" ctrl+b
  view_picture "cycle-$cycle"
  differing=$(compare -metric AE -fuzz 2% "$run/first.png" "$run/cycle-$cycle.png" null: 2>&1 || true)
  printf 'cycle %d: open %s; %s imported with %s boxes; the view differs from the first in %s pixels; %s MiB mapped; %s log lines on memory\n' \
    "$cycle" "$opened" "$(basename "$small")" "$shown" "$differing" "$(address_space)" "$(($(memory_lines) - memory))"
done

# Quit: an offer to save the scene first saves it.
xdotool key --window "$window" ctrl+q 2>/dev/null || true
deadline=$((SECONDS + patience))
while kill -0 "$program" 2>/dev/null && ((SECONDS < deadline)); do
  wait_for false || true
done
session_end
echo "ended $ended (log, screenshots and boxes' pictures in $run)"
