#!/usr/bin/env bash
# Makes a build's program open scene files from the desktop for your account
# alone, as an installation (cmake --install) does for everyone: the scene
# file type, the program's icon and its desktop entry go to your data folder
# ($XDG_DATA_HOME when it is an absolute path, else ~/.local/share), the
# entry runs the program on the file it is given, and it becomes the default
# application for scenes (in $XDG_CONFIG_HOME/mimeapps.list, else
# ~/.config's), the default the user had before kept aside. It uses only
# what ./setup.sh installs.
#
#   ./desktop.sh [PROGRAM]   registers PROGRAM (build/corvane unless given)
#   ./desktop.sh --remove    takes away what registering added: the type,
#                            icon and entry, and the default, giving back
#                            the one the user had before (a default the
#                            user chose since is theirs and stays)
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"

data_home="${XDG_DATA_HOME:-}"
[[ "$data_home" == /* ]] || data_home="$HOME/.local/share"
# The desktop's own tools read the same folder.
export XDG_DATA_HOME="$data_home"

entry="$data_home/applications/corvane.desktop"
type="$data_home/mime/packages/corvane-mime.xml"
mime="application/x-cvscene"
# The file xdg-mime keeps the defaults in, and where the user's default for
# scenes from before registering is kept (its line of that file, empty
# when there was none) until --remove gives it back.
mimeapps="${XDG_CONFIG_HOME:-$HOME/.config}/mimeapps.list"
earlier="$data_home/Veskarin Corvane/earlier-scene-default"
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

# The line of the defaults that names the one for scenes, "" for none.
default_line() {
  [[ -f "$mimeapps" ]] || return 0
  MIME="$mime" awk '
    /^\[/ { defaults = ($0 == "[Default Applications]") }
    defaults && index($0, ENVIRON["MIME"] "=") == 1 { print; exit }' "$mimeapps"
}

# Puts the line given in place of the default for scenes, or takes that
# default out for "", leaving every other line as it was; the file is
# replaced whole or not at all.
put_default_line() {
  MIME="$mime" LINE="$1" awk '
    /^\[/ { defaults = ($0 == "[Default Applications]") }
    defaults && index($0, ENVIRON["MIME"] "=") == 1 { if (ENVIRON["LINE"] != "") print ENVIRON["LINE"]; next }
    { print }' "$mimeapps" > "$mimeapps.new"
  mv "$mimeapps.new" "$mimeapps"
}

if [[ "${1:-}" == "--remove" ]]; then
  rm -f "$entry" "$type"
  for icon in "${icons[@]}"; do
    rm -f "$data_home/icons/$icon"
  done
  if [[ "$(default_line)" == "$mime=corvane.desktop" ]]; then
    put_default_line "$(cat "$earlier" 2>/dev/null || true)"
  fi
  rm -f "$earlier"
  rmdir "$(dirname "$earlier")" 2>/dev/null || true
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
# Registering again keeps the default from before the first time.
if [[ ! -e "$earlier" && "$(default_line)" != "$mime=corvane.desktop" ]]; then
  mkdir -p "$(dirname "$earlier")"
  default_line > "$earlier"
fi
xdg-mime default corvane.desktop "$mime"
