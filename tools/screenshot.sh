#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes a picture of Vantrel's main window showing a cheat, for the README
# and the software centre: starts the program on a virtual X server in a
# fresh folder with the supplied lists, gets "Doom" from the local sample
# cheat server, and saves the window as a PNG.
#   tools/screenshot.sh [OUTPUT.png]     (default: docs/screenshot.png)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
output=${1:-docs/screenshot.png}
case "$output" in /*) ;; *) output="$root/$output" ;; esac
game=${VANTREL_SCREENSHOT_GAME:-Doom}

./tools/install-deps.sh
# Only this script drives a window and takes its picture.
for tool in xdotool:xdotool import:imagemagick; do
  if ! command -v "${tool%%:*}" >/dev/null; then
    sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${tool#*:}" >/dev/null
  fi
done
echo "Building Vantrel..." >&2
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target vantrel >/dev/null

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/library" "$work/nginx"
cp data/*.txt "$work/library/"

./tools/nginx.sh serve server "$work/nginx" &
pids+=($!)
./tools/nginx.sh wait "$work/nginx"

# A display number nobody uses; Xvfb tells it on the descriptor given.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
read -r -t 10 -u "$display_fd" display_number
export DISPLAY=":$display_number"

# Settings of its own, so the window has its first-start size and place.
(cd "$work/library" && http_proxy="http://127.0.0.1:$(cat "$work/nginx/port")" no_proxy= \
  XDG_CONFIG_HOME="$work/config" exec "$root/build/ui/vantrel") &
pids+=($!)
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Vantrel - Internet.Edition$' | head -n1)
xdotool windowfocus --sync "$window"
# A new user's first action: the name field has the focus at start; type
# the game and press Enter. The status line then says what happened.
xdotool type --delay 20 "$game"
xdotool key Return
for _ in $(seq 50); do
  [ -e "$work/library/Cheats/PC/$game.vnt" ] && break
  sleep 0.1
done
sleep 0.5 # the window paints what it has read
mkdir -p "$(dirname "$output")"
import -window "$window" "$output"
echo "Saved $output" >&2
