#!/usr/bin/env bash
# Sets up, builds and starts Vantrel in a ready working directory (workdir/),
# with a local cheat server that serves the sample cheats in server/.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)
./tools/build.sh build

workdir=workdir
mkdir -p "$workdir"
# The supplied lists are copied once; after that they are the user's, since
# Add Cheat extends them.
for list in data/*.txt; do
  [ -e "$workdir/$(basename "$list")" ] || cp "$list" "$workdir/"
done

# Vantrel asks its cheat server for what the library lacks. The local one is
# reached as the HTTP proxy, so the server's real name needs no network.
state=$(mktemp -d)
./tools/nginx.sh serve server "$state" &
nginx_pid=$!
trap 'kill "$nginx_pid" 2>/dev/null; wait "$nginx_pid" 2>/dev/null; rm -rf "$state"' EXIT
./tools/nginx.sh wait "$state"
export http_proxy="http://127.0.0.1:$(cat "$state/port")"
unset no_proxy NO_PROXY
echo "Local cheat server on $http_proxy, serving server/." >&2

cd "$workdir"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found; starting Vantrel on a virtual X server (xvfb-run)." >&2
  xvfb-run -a -s "-screen 0 1024x768x24" ../build/ui/vantrel
else
  ../build/ui/vantrel
fi
