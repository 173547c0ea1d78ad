#!/usr/bin/env bash
# The tools at the edge of memory: meshimport, render and scenedump of one
# build run under address-space limits (ulimit -v) at several rasteriser
# thread counts (LP_NUM_THREADS; "d" leaves it to the driver) on five
# models (one triangle; 200,000 groups of one triangle each, with its own
# vertices or all naming the same three; 20,000 objects of four triangles;
# one grid of 2,000,000 triangles), each run REPEATS times, and a table
# shows how each run ended: 0, a clean refusal (1), the signal that ended
# it (SEGV, ABRT, ...), or D for a success whose output (the scene written,
# the picture, the dump) differs from the run without a limit. Repeats that
# ended differently show each ending, joined by "/". No run may end by a
# signal, and no success may differ.
#
#   bench/memory_matrix.sh BUILD [WORK]
#
# meshimport reads each model's OBJ; render and scenedump read the model's
# scene file, as a user keeps one: the model imported and saved once
# (meshimport without a limit, by the first build run on WORK), then kept in
# WORK, so that every build reads the same file. The scene of objects20k
# must hold its 20,000 mesh objects, each its own object in the file.
#
# BUILD is an optimised build tree (its tools/ folder); WORK (default a new
# temporary folder) keeps the models, their scene files, what each build
# makes of them without a limit, and each build's runs with their logs.
# LIMITS (GB), THREADS, MODELS, TOOLS, REPEATS (default 3) and JOBS (runs at
# once, default 4) narrow or widen the matrix; "-" marks a cell not run.
set -euo pipefail

if [[ $# -lt 1 || ! -x $1/tools/meshimport ]]; then
  echo "usage: $0 BUILD [WORK]   (BUILD/tools/meshimport must exist)" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
work=${2:-$(mktemp -d)}
work=$(mkdir -p "$work/models" && cd "$work" && pwd)
# Each build's runs apart, so that builds measured on one WORK share the
# models and scene files and nothing else.
runs=$work/runs/$(basename "$build")
mkdir -p "$runs"
limits=${LIMITS:-"0.5 0.75 1.0 1.25 1.5 1.75 2.0 2.25 2.5 2.75 3.0"}
threads=${THREADS:-"1 2 6 8 d"}
models=${MODELS:-"triangle groups200k shared200k objects20k grid2m"}
tools=${TOOLS:-"meshimport render scenedump"}
repeats=${REPEATS:-3}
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
  shared200k)
    awk 'BEGIN { printf "v 0 0 0\nv 1 0 0\nv 0 1 0\n"; for (i = 0; i < 200000; i++) printf "g g%d\nf 1 2 3\n", i }' \
      >"$path" ;;
  objects20k)
    awk 'BEGIN { for (i = 0; i < 20000; i++) { x = i % 200; y = int(i / 200);
      printf "g o%d\nv %d %d 0\nv %d.4 %d 0\nv %d.8 %d 0\nv %d %d.4 0\nv %d.4 %d.4 0\nv %d.8 %d.4 0\n", i,
        x, y, x, y, x, y, x, y, x, y, x, y;
      printf "f -6 -5 -2\nf -6 -2 -3\nf -5 -4 -1\nf -5 -1 -2\n" } }' >"$path" ;;
  grid2m)
    awk 'BEGIN { n = 1001; for (j = 0; j < n; j++) for (i = 0; i < n; i++) printf "v %d %d 0\n", i, j;
      for (j = 0; j < n - 1; j++) for (i = 0; i < n - 1; i++) { a = j * n + i + 1; b = a + 1; c = a + n; d = c + 1;
      printf "f %d %d %d\nf %d %d %d\n", a, b, d, a, d, c } }' >"$path" ;;
  *) echo "unknown model $1" >&2; exit 2 ;;
  esac
}

# What render is given besides the scene and the picture. The 200,000
# triangles of shared200k lie on one another, so each sample of the picture
# shades every one of them: one sample a pixel draws into the same targets
# as the document's N x N, in an Nth squared of the time.
render_options() {
  case $1 in
  shared200k) echo --samples 1 ;;
  esac
}

# The mesh objects (MSHO lines) a scene file holds, by scenedump of this build.
mesh_objects() {
  "$build/tools/scenedump" "$1" 2>/dev/null | grep -c '^ *MSHO ' || true
}

for model in $models; do
  make_model "$model"
  # What each tool gives without a limit, which every success must give:
  # the scene meshimport of this build writes, and what render and
  # scenedump of this build make of the model's scene file.
  base=$work/models/$model.$(basename "$build")
  scene=$work/models/$model.cvscene
  [[ -s $base.cvscene ]] || "$build/tools/meshimport" "$work/models/$model.obj" "$base.cvscene" >/dev/null 2>&1 ||
    { echo "meshimport of $model failed without a limit" >&2; exit 1; }
  [[ -s $scene ]] || cp "$base.cvscene" "$scene"
  if [[ $model == objects20k && $(mesh_objects "$scene") != 20000 ]]; then
    echo "the scene file $scene does not hold 20,000 mesh objects" >&2
    exit 1
  fi
  # The references of the tools asked for, no others.
  if [[ " $tools " == *" render "* && ! -s $base.png ]]; then
    "$build/tools/render" "$scene" "$base.png" $(render_options "$model") >/dev/null 2>&1 ||
      { echo "render of $model failed without a limit" >&2; exit 1; }
  fi
  if [[ " $tools " == *" scenedump "* && ! -s $base.dump ]]; then
    "$build/tools/scenedump" "$scene" >"$base.dump" 2>/dev/null ||
      { echo "scenedump of $model failed without a limit" >&2; exit 1; }
  fi
done

# One run: its exit status, or the signal's name, into its own file. A
# cell that WORK already holds is not run again, so a matrix cut short can
# be finished later.
run_cell() {
  local tool=$1 model=$2 count=$3 limit=$4 repeat=$5
  local name=$tool.$model.$count.$limit.$repeat
  [[ -s $runs/$name.status ]] && return
  local base=$work/models/$model.$(basename "$build") scene=$work/models/$model.cvscene
  local arguments output reference
  case $tool in
  meshimport) arguments=("$work/models/$model.obj" "$runs/$name.cvscene") output=$runs/$name.cvscene
    reference=$base.cvscene ;;
  render) arguments=("$scene" "$runs/$name.png" $(render_options "$model")) output=$runs/$name.png reference=$base.png ;;
  scenedump) arguments=("$scene") output=$runs/$name.log reference=$base.dump ;;
  esac
  local kb
  kb=$(awk -v g="$limit" 'BEGIN { printf "%d", g * 1024 * 1024 }')
  local status=0
  (
    ulimit -v "$kb"
    [[ $count == d ]] && unset LP_NUM_THREADS || export LP_NUM_THREADS=$count
    exec timeout -s KILL 900 "$build/tools/$tool" "${arguments[@]}"
  ) >"$runs/$name.log" 2>"$runs/$name.err" || status=$?
  # The dump is the standard output alone; the other tools' outputs are
  # their files.
  if ((status == 0)) && ! cmp -s "$output" "$reference"; then
    status=D
  fi
  rm -f "$runs/$name.cvscene" "$runs/$name.png"
  if [[ $status =~ ^[0-9]+$ ]] && ((status > 128)); then
    status=$(kill -l $((status - 128)))
  fi
  echo "$status" >"$runs/$name.status"
}
export -f run_cell render_options
export work build runs

for tool in $tools; do
  for model in $models; do
    for count in $threads; do
      for limit in $limits; do
        for ((repeat = 1; repeat <= repeats; repeat++)); do
          echo "$tool $model $count $limit $repeat"
        done
      done
    done
  done
done | xargs -P "$jobs" -L 1 bash -c 'run_cell "$@"' _ 2>/dev/null

# The table: one row per tool, model and thread count, one column per limit.
printf '%-11s %-11s %-3s' tool model thr
for limit in $limits; do printf ' %7s' "$limit"; done
printf '\n'
signals=0 differing=0
for tool in $tools; do
  for model in $models; do
    for count in $threads; do
      printf '%-11s %-11s %-3s' "$tool" "$model" "$count"
      for limit in $limits; do
        endings=
        for ((repeat = 1; repeat <= repeats; repeat++)); do
          status=$(cat "$runs/$tool.$model.$count.$limit.$repeat.status" 2>/dev/null || echo -)
          [[ $status =~ ^[0-9]+$|^-$|^D$ ]] || signals=$((signals + 1))
          [[ $status == D ]] && differing=$((differing + 1))
          [[ /$endings/ == */$status/* ]] || endings=${endings:+$endings/}$status
        done
        printf ' %7s' "$endings"
      done
      printf '\n'
    done
  done
done
echo "runs ended by a signal: $signals; successes that differ: $differing (logs in $runs)"
