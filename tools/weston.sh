#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command as a client of a real Wayland compositor: Debian's weston
# with its headless backend, in a runtime folder of its own.
#   tools/weston.sh run COMMAND [ARGUMENT]...
# The command gets WAYLAND_DISPLAY and QT_QPA_PLATFORM=wayland; weston dies
# with this script however it ends, and its folder goes with it.
set -euo pipefail
[ "${1:-}" = run ] && [ $# -ge 2 ] || { echo "usage: $0 run COMMAND [ARGUMENT]..." >&2; exit 2; }
shift

runtime=$(mktemp -d)
chmod 700 "$runtime"
weston=""
cleanup() {
  [ -z "$weston" ] || { kill "$weston" 2>/dev/null; wait "$weston" 2>/dev/null || true; }
  rm -rf "$runtime"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

# No panel, lock screen or on-screen keyboard: only the clients' windows.
cat > "$runtime/weston.ini" <<'INI'
[core]
idle-time=0
[shell]
locking=false
panel-position=none
[input-method]
path=
INI
XDG_RUNTIME_DIR=$runtime setpriv --pdeathsig KILL weston --config="$runtime/weston.ini" \
  --backend=headless-backend.so --socket=wayland-vantrel --width=1280 --height=1024 \
  --log="$runtime/weston.log" &
weston=$!
for _ in $(seq 100); do
  [ -S "$runtime/wayland-vantrel" ] && break
  kill -0 "$weston" 2>/dev/null || break
  sleep 0.05
done
[ -S "$runtime/wayland-vantrel" ] || { cat "$runtime/weston.log" >&2; echo "weston did not start" >&2; exit 1; }

# The headless backend has no seat; Qt 6.4's Wayland text input then
# dereferences the missing keyboard when a line edit draws its cursor.
# Qt's compose input method, the one X sessions use, needs no seat.
status=0
XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=wayland-vantrel QT_QPA_PLATFORM=wayland \
  QT_IM_MODULE=compose "$@" || status=$?
exit "$status"
