#!/usr/bin/env bash
# Installs the Debian packages Corvane needs (only those missing), then
# configures and builds the application, its tools and benchmarks in build/.
# Safe to run again: it only does what is not done yet.
#
#   ./setup.sh            packages and the optimised build
#   ./setup.sh packages   packages only
#   ./setup.sh --bench    also what the benchmarks compare against (for
#                         developers), then the optimised build
set -euo pipefail
cd "$(dirname "$0")"

# Every package the project needs, in one place.
PACKAGES=(
  cmake g++ ccache pkg-config make
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libepoxy-dev libgl1-mesa-dri libegl-mesa0 libglm-dev glslang-tools
  xvfb xauth x11-utils x11-apps xdotool zenity xclip xdg-utils shared-mime-info desktop-file-utils
  libpng-dev libjpeg62-turbo-dev libtiff-dev libopenexr-dev
  libcurl4-openssl-dev libssl-dev libstb-dev libsquish-dev
  libfreetype-dev fonts-dejavu-core libarchive-dev libtinyxml2-dev libassimp-dev assimp-testmodels
  libimgui-dev libtinyobjloader-dev libxxhash-dev
  python3 openssl clang-14 libclang-rt-14-dev
)

# What only the benchmarks' comparisons run: another viewer (it brings VTK and
# its dependencies, which the program itself never needs) and GNU time.
BENCH_PACKAGES=(f3d time)

install_missing() {
  local missing=()
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed'; then
      missing+=("$package")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    echo "installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

build_tree() {
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" --parallel "$(nproc)"
}

install_missing "${PACKAGES[@]}"
case "${1:-all}" in
  packages) ;;
  --bench)
    install_missing "${BENCH_PACKAGES[@]}"
    build_tree build -DCORVANE_BENCH=ON ;;
  *) build_tree build -DCORVANE_BENCH=ON ;;
esac
