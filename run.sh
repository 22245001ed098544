#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up, builds and starts Vantrel in a ready working directory (workdir/,
# or $VANTREL_WORKDIR), with a local cheat server that serves the sample cheats in server/. Builds
# only the program; ./test.sh builds the rest.
set -euo pipefail
cd "$(dirname "$0")"

step() { printf '%s\n' "$*" >&2; }
log=$(mktemp)
state=$(mktemp -d)
# Every child runs in its own process group, so that stopping this script
# stops them with everything they started (xvfb-run's X server included),
# whether it is stopped by Ctrl+C, kill or a closed terminal.
children=()
cleanup() {
  trap - EXIT INT TERM HUP
  for pid in "${children[@]}"; do kill -TERM -- "-$pid" 2>/dev/null || true; done
  for pid in "${children[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$log" "$state"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP
# Starts a command in the background in a process group of its own.
start() {
  setsid "$@" &
  children+=("$!")
}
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
quietly ./tools/install-deps.sh program
step "Building Vantrel in build/..."
quietly cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
quietly cmake --build build -j"$(nproc)" --target vantrel

# The supplied lists are copied once; after that they are the user's, since
# Add Cheat extends them.
here=$PWD
workdir=${VANTREL_WORKDIR:-workdir}
mkdir -p "$workdir"
for list in data/*.txt; do
  [ -e "$workdir/$(basename "$list")" ] || cp "$list" "$workdir/"
done

# Vantrel asks its cheat server for what the library lacks. The local one is
# reached as the HTTP proxy, so the server's real name needs no network.
step "Starting the local cheat server (sample cheats from server/)..."
start ./tools/nginx.sh serve server "$state" 2>"$state/server.log"
./tools/nginx.sh wait "$state" 2>>"$state/server.log" || { cat "$state/server.log" >&2; exit 1; }
export http_proxy="http://127.0.0.1:$(cat "$state/port")"
unset no_proxy NO_PROXY

step "Starting Vantrel in $workdir/..."
cd "$workdir"
# The program also ends with its parent if that is killed outright.
program=(setpriv --pdeathsig TERM "$here/build/ui/vantrel")
if [ -n "$headless" ]; then
  # xvfb-run keeps its X authority file in TMPDIR: this one goes with
  # $state; the program gets the user's own back.
  program=(env "TMPDIR=${TMPDIR:-/tmp}" "${program[@]}")
  TMPDIR="$state" start xvfb-run -a -s "-screen 0 1024x768x24" "${program[@]}"
else
  start "${program[@]}"
fi
# A wait that a signal interrupts at once, where a command in the foreground
# would keep the traps waiting until it ended.
status=0
wait "${children[-1]}" || status=$?
exit "$status"
