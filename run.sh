#!/usr/bin/env bash
# Sets up, builds and starts Vantrel in a ready working directory (workdir/),
# with a local cheat server that serves the sample cheats in server/. Builds
# only the program; ./test.sh builds the rest.
set -euo pipefail
cd "$(dirname "$0")"

step() { printf '%s\n' "$*" >&2; }
log=$(mktemp)
state=$(mktemp -d)
nginx_pid=""
cleanup() {
  [ -z "$nginx_pid" ] || { kill "$nginx_pid" 2>/dev/null; wait "$nginx_pid" 2>/dev/null; }
  rm -rf "$log" "$state"
}
trap cleanup EXIT
# Runs a step's command with its output kept back, shown only if it fails.
quietly() {
  "$@" >"$log" 2>&1 || { tail -n 40 "$log" >&2; step "Failed: $*"; exit 1; }
}

headless=""
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  headless=1
  step "No display found: Vantrel will run on an invisible virtual screen (xvfb-run)."
  step "Press Ctrl+C to end it; run ./run.sh in a desktop session to see its window."
fi

step "Installing the Debian packages Vantrel needs (once)..."
quietly ./tools/install-deps.sh
step "Building Vantrel in build/..."
quietly cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
quietly cmake --build build -j"$(nproc)" --target vantrel

# The supplied lists are copied once; after that they are the user's, since
# Add Cheat extends them.
mkdir -p workdir
for list in data/*.txt; do
  [ -e "workdir/$(basename "$list")" ] || cp "$list" workdir/
done

# Vantrel asks its cheat server for what the library lacks. The local one is
# reached as the HTTP proxy, so the server's real name needs no network.
step "Starting the local cheat server (sample cheats from server/)..."
./tools/nginx.sh serve server "$state" 2>"$state/server.log" &
nginx_pid=$!
./tools/nginx.sh wait "$state" 2>>"$state/server.log" || { cat "$state/server.log" >&2; exit 1; }
export http_proxy="http://127.0.0.1:$(cat "$state/port")"
unset no_proxy NO_PROXY

step "Starting Vantrel in workdir/..."
cd workdir
if [ -n "$headless" ]; then
  xvfb-run -a -s "-screen 0 1024x768x24" ../build/ui/vantrel
else
  ../build/ui/vantrel
fi
