#!/usr/bin/env bash
# The tools at the edge of memory: meshimport, render and scenedump of one
# build run under address-space limits (ulimit -v) at several rasteriser
# thread counts (LP_NUM_THREADS) on three models (one triangle, 200,000
# groups of one triangle, one grid of 2,000,000 triangles), and a table
# shows how each run ended: 0, a clean refusal (1), or the signal that
# ended it (SEGV, ABRT, ...). No run may end by a signal.
#
#   bench/memory_matrix.sh BUILD [WORK]
#
# BUILD is an optimised build tree (its tools/ folder); WORK (default a new
# temporary folder) keeps the models, the scenes made from them without a
# limit, and each run's log. LIMITS (GB), THREADS, MODELS, TOOLS and JOBS
# (runs at once, default 4) narrow or widen the matrix; "-" marks a cell
# not run.
set -euo pipefail

if [[ $# -lt 1 || ! -x $1/tools/meshimport ]]; then
  echo "usage: $0 BUILD [WORK]   (BUILD/tools/meshimport must exist)" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
work=${2:-$(mktemp -d)}
mkdir -p "$work/models" "$work/runs"
work=$(cd "$work" && pwd)
limits=${LIMITS:-"0.5 0.75 1.0 1.25 1.5 1.75 2.0 2.25 2.5 2.75 3.0"}
threads=${THREADS:-"1 2 6 8"}
models=${MODELS:-"triangle groups200k grid2m"}
tools=${TOOLS:-"meshimport render scenedump"}
jobs=${JOBS:-4}

export SDL_VIDEODRIVER=offscreen
export XDG_RUNTIME_DIR=$work/runtime
export XDG_DATA_HOME=$work/data
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME"
chmod 700 "$XDG_RUNTIME_DIR"

# The models, written once: plain OBJ text.
make_model() {
  local path=$work/models/$1.obj
  [[ -s $path ]] && return
  case $1 in
  triangle) printf 'v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n' >"$path" ;;
  groups200k)
    awk 'BEGIN { for (i = 0; i < 200000; i++) { x = i % 500; y = int(i / 500);
      printf "g g%d\nv %d %d 0\nv %d.5 %d 0\nv %d %d.5 0\nf -3 -2 -1\n", i, x, y, x, y, x, y } }' >"$path" ;;
  grid2m)
    awk 'BEGIN { n = 1001; for (j = 0; j < n; j++) for (i = 0; i < n; i++) printf "v %d %d 0\n", i, j;
      for (j = 0; j < n - 1; j++) for (i = 0; i < n - 1; i++) { a = j * n + i + 1; b = a + 1; c = a + n; d = c + 1;
      printf "f %d %d %d\nf %d %d %d\n", a, b, d, a, d, c } }' >"$path" ;;
  *) echo "unknown model $1" >&2; exit 2 ;;
  esac
}

for model in $models; do
  make_model "$model"
  # The scene render and scenedump read, made by this build without a limit.
  scene=$work/models/$model.$(basename "$build").cvscene
  [[ -s $scene ]] || "$build/tools/meshimport" "$work/models/$model.obj" "$scene" >/dev/null 2>&1 ||
    { echo "meshimport of $model failed without a limit" >&2; exit 1; }
done

# One run: its exit status, or the signal's name, into its own file. A
# cell that WORK already holds is not run again, so a matrix cut short can
# be finished later.
run_cell() {
  local tool=$1 model=$2 count=$3 limit=$4
  local name=$tool.$model.$count.$limit
  [[ -s $work/runs/$name.status ]] && return
  local scene=$work/models/$model.$(basename "$build").cvscene
  local arguments
  case $tool in
  meshimport) arguments=("$work/models/$model.obj" "$work/runs/$name.cvscene") ;;
  render) arguments=("$scene" "$work/runs/$name.png") ;;
  scenedump) arguments=("$scene") ;;
  esac
  local kb
  kb=$(awk -v g="$limit" 'BEGIN { printf "%d", g * 1024 * 1024 }')
  local status=0
  (
    ulimit -v "$kb"
    LP_NUM_THREADS=$count exec timeout -s KILL 900 "$build/tools/$tool" "${arguments[@]}"
  ) >"$work/runs/$name.log" 2>&1 || status=$?
  rm -f "$work/runs/$name.cvscene" "$work/runs/$name.png"
  if ((status > 128)); then
    status=$(kill -l $((status - 128)))
  fi
  echo "$status" >"$work/runs/$name.status"
}
export -f run_cell
export work build

for tool in $tools; do
  for model in $models; do
    for count in $threads; do
      for limit in $limits; do
        echo "$tool $model $count $limit"
      done
    done
  done
done | xargs -P "$jobs" -L 1 bash -c 'run_cell "$@"' _ 2>/dev/null

# The table: one row per tool, model and thread count, one column per limit.
printf '%-11s %-11s %-3s' tool model thr
for limit in $limits; do printf ' %5s' "$limit"; done
printf '\n'
signals=0
for tool in $tools; do
  for model in $models; do
    for count in $threads; do
      printf '%-11s %-11s %-3s' "$tool" "$model" "$count"
      for limit in $limits; do
        status=$(cat "$work/runs/$tool.$model.$count.$limit.status" 2>/dev/null || echo -)
        [[ $status =~ ^[0-9]+$|^-$ ]] || signals=$((signals + 1))
        printf ' %5s' "$status"
      done
      printf '\n'
    done
  done
done
echo "runs ended by a signal: $signals (logs in $work/runs)"
