#!/usr/bin/env bash
# Makes a build's program open scene files from the desktop for your account
# alone, as an installation (cmake --install) does for everyone: the scene
# file type, the program's icon and its desktop entry go to your data folder
# ($XDG_DATA_HOME when it is an absolute path, else ~/.local/share), the
# entry runs the program on the file it is given, and it becomes the default
# application for scenes (in $XDG_CONFIG_HOME/mimeapps.list, else
# ~/.config's). It uses only what ./setup.sh installs.
#
#   ./desktop.sh [PROGRAM]   registers PROGRAM (build/corvane unless given)
#   ./desktop.sh --remove    takes the type, icon and entry away again
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"

data_home="${XDG_DATA_HOME:-}"
[[ "$data_home" == /* ]] || data_home="$HOME/.local/share"
# The desktop's own tools read the same folder.
export XDG_DATA_HOME="$data_home"

entry="$data_home/applications/corvane.desktop"
type="$data_home/mime/packages/corvane-mime.xml"
# The icons, at their places in the icon theme as data/desktop holds them.
icons=()
for icon in "$root"/data/desktop/hicolor/*/apps/corvane.png; do
  icons+=("${icon#"$root/data/desktop/"}")
done

# The caches the desktop reads the type and the entries from.
refresh() {
  update-mime-database "$data_home/mime"
  update-desktop-database "$data_home/applications"
}

if [[ "${1:-}" == "--remove" ]]; then
  rm -f "$entry" "$type"
  for icon in "${icons[@]}"; do
    rm -f "$data_home/icons/$icon"
  done
  refresh
  exit 0
fi

program="${1:-$root/build/corvane}"
if [[ ! -x "$program" || -d "$program" ]]; then
  echo "desktop.sh: no program at $program (./setup.sh builds it)" >&2
  exit 1
fi
program="$(cd "$(dirname "$program")" && pwd)/$(basename "$program")"

mkdir -p "$(dirname "$entry")" "$(dirname "$type")"
cp "$root/data/desktop/corvane-mime.xml" "$type"
for icon in "${icons[@]}"; do
  mkdir -p "$(dirname "$data_home/icons/$icon")"
  cp "$root/data/desktop/$icon" "$data_home/icons/$icon"
done
cmake -DENTRY="$root/data/desktop/corvane.desktop" -DPROGRAM="$program" -DOUTPUT="$entry" \
  -P "$root/cmake/CorvaneDesktopEntry.cmake"
refresh
xdg-mime default corvane.desktop application/x-cvscene
