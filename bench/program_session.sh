# What the scripts that drive the program as a user drives it share
# (bench/program_memory.sh, bench/program_refusal.sh), sourced by them: the
# program started from an optimised build under an address-space limit
# (ulimit -v) on a virtual X server of its own, in a run folder that holds
# its per-user folder (no update check, captures into "out"), a stand-in
# zenity, its log, screenshots and the titles of the boxes it showed; the
# waits for a step's effect, which answer every box shown meanwhile as a
# user answers it (Return, its first button); how it ended.
#
# The caller sets build (the build tree), run (the run folder) and patience
# (seconds a step may take), and writes $run/bin/zenity before
# session_start.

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
titled() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }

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

# session_start LIMIT [ARGUMENT...]: a fresh run folder's per-user folder,
# the server, and the program under LIMIT GB with the arguments, its output
# in $run/log.txt; sets program and server.
session_start() {
  local limit=$1
  shift
  mkdir -p "$run/data/Veskarin Corvane" "$run/out"
  printf 'updateCheck 0\noutputDirectory %s\n' "$run/out" >"$run/data/Veskarin Corvane/prefs.txt"
  # A display of its own: the first free number, told by the server.
  Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1600x1000x24 3>"$run/display" 2>"$run/xvfb.log" &
  server=$!
  while [[ ! -s $run/display ]] && kill -0 "$server" 2>/dev/null; do sleep 0.2; done
  export DISPLAY=:$(cat "$run/display")
  local kb
  kb=$(awk -v g="$limit" 'BEGIN { printf "%d", g * 1024 * 1024 }')
  (
    cd "$build"
    ulimit -v "$kb"
    export PATH=$run/bin:$PATH XDG_DATA_HOME=$run/data CORVANE_ALWAYS_KEY=1
    exec ./corvane "$@"
  ) >"$run/log.txt" 2>&1 &
  program=$!
  boxcount=0
  : >"$run/boxes.txt"
}

# Sets ended to how the program ended: its exit status, the signal that
# ended it, or "hung" when it still runs (it is killed); the server goes too.
session_end() {
  local status=0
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
}
