#!/usr/bin/env bash
# Sets up, builds and starts Vantrel in a ready working directory (workdir/).
set -euo pipefail
cd "$(dirname "$0")"
./tools/build.sh build

workdir=workdir
mkdir -p "$workdir"
# The supplied lists are copied once; after that they are the user's, since
# Add Cheat extends them.
for list in data/*.txt; do
  [ -e "$workdir/$(basename "$list")" ] || cp "$list" "$workdir/"
done

cd "$workdir"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found; starting Vantrel on a virtual X server (xvfb-run)." >&2
  exec xvfb-run -a -s "-screen 0 1024x768x24" ../build/ui/vantrel
fi
exec ../build/ui/vantrel
