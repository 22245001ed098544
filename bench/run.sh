#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every benchmark, each against a reference measured in the same run:
#   bench/run.sh [ROUNDS]
#   VANTREL_OLD=path/to/another/vantrel bench/run.sh [ROUNDS]
# Builds what it needs (build-bench/, a release build), makes its inputs in a
# temporary folder, and prints one line per measure,
#   ratio <measure>: <value> (target <target>)
# with the figures it came from below it. Starts are timed on a real X
# server (Xvfb) to the last drawing of the window. Ends with the measures
# that missed their targets, if any, and then exits with 1. With VANTREL_OLD,
# the start of this build is also timed against that binary's.
set -euo pipefail
# Named from where the command was given, run from the checkout.
[ -z "${VANTREL_OLD:-}" ] || export VANTREL_OLD="$(realpath "$VANTREL_OLD")"
cd "$(dirname "$0")/.."
rounds=${1:-7}

echo "Building the benchmarks..." >&2
log=$(mktemp)
work=$(mktemp -d)
nginx_pid=""
xvfb_pid=""
cleanup() {
  [ -z "$nginx_pid" ] || { kill "$nginx_pid" 2>/dev/null; wait "$nginx_pid" 2>/dev/null; }
  [ -z "$xvfb_pid" ] || { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; }
  rm -rf "$log" "$work"
}
trap cleanup EXIT
if ! { ./tools/install-deps.sh &&
       cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release &&
       cmake --build build-bench -j"$(nproc)" --target bench_vantrel bare_window bench_download bench_import display_start vantrel; } >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  exit 1
fi

# A real X server of the run's own, on a display number nobody uses.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
read -r -t 10 -u "$display_fd" display_number
export DISPLAY=":$display_number"
export VANTREL_BENCH_DISPLAY_START=$PWD/build-bench/bench/display_start
export VANTREL_BENCH_PROGRAM=$PWD/build-bench/ui/vantrel VANTREL_BENCH_DATA=$PWD/data

export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
results="$work/results"
{
./build-bench/bench/bench_vantrel "$rounds" 2> >(grep -v -e XDG_RUNTIME_DIR -e 'does not support raise' >&2)
./build-bench/bench/bench_vantrel find "$rounds" 2> >(grep -v -e XDG_RUNTIME_DIR -e 'does not support raise' >&2)
# Typing in the name field with 100,000 and 1,000,000 titles in six lists,
# on every core and on two.
./build-bench/bench/bench_vantrel keystrokes "$rounds" 2> >(grep -v -e XDG_RUNTIME_DIR >&2)
# Get Cheat of a long cheat of an imported collection's shape, on the display.
./build-bench/bench/bench_vantrel longcheat "$rounds" 2> >(grep -v -e XDG_RUNTIME_DIR -e 'does not support raise' >&2)

# The download: 100 MiB from nginx on loopback, reached as the proxy.
mkdir -p "$work/root"
head -c $((100 * 1024 * 1024)) /dev/urandom > "$work/root/big.bin"
mkdir -p "$work/root/small"
for i in $(seq 0 199); do head -c 2048 /dev/urandom > "$work/root/small/$i.vnt"; done
# The cheats of the first Get Cheat of a run: 2 KiB of text each.
mkdir -p "$work/root/Cheats/PC"
for i in $(seq 0 99); do
  { printf 'First Get %s\r\n\r\n\r\n\r\n\r\n' "$i"; yes $'Press up, up, down, down, left, right, B, A.\r' || true; } |
    head -c 2048 > "$work/root/Cheats/PC/First Get $i.vnt"
done
./tools/nginx.sh serve "$work/root" "$work/state" 2>"$work/nginx.log" &
nginx_pid=$!
./tools/nginx.sh wait "$work/state" 2>>"$work/nginx.log" || { cat "$work/nginx.log" >&2; exit 1; }
http_proxy="http://127.0.0.1:$(cat "$work/state/port")" no_proxy="" \
  ./build-bench/bench/bench_download "http://cheats.bench/big.bin" "$rounds" "http://cheats.bench/small/"
http_proxy="http://127.0.0.1:$(cat "$work/state/port")" no_proxy="" \
  ./build-bench/bench/bench_vantrel firstget "$rounds" 2> >(grep -v -e XDG_RUNTIME_DIR -e 'does not support raise' >&2)

# Importing a collection shaped like RetroArch's, from a zip and from a
# folder, against unzip and cp -r; and downloading it as a zip from nginx
# (served from $work/root/collection), against curl, unzip and sync, with
# an update from the same archive and one answered 304. On all cores and
# on 2.
http_proxy="http://127.0.0.1:$(cat "$work/state/port")" no_proxy="" \
  ./build-bench/bench/bench_import ./build-bench/ui/vantrel "$rounds" "$work/root/collection" "http://cheats.bench/collection/"

# The cheat server: nginx serving an exported tree, and the export itself.
./bench/server.sh ./build-bench/ui/vantrel "$rounds"
} | tee "$results"

# Each "ratio ...: VALUE (target at most N)" or "(target ... under N)" line
# against its target.
missed=$(awk '/^ratio / {
  value = $0; sub(/.*: /, "", value); sub(/ .*/, "", value)
  target = $0; sub(/.*\(target /, "", target)
  if (match(target, /at most [0-9.]+/)) { limit = substr(target, RSTART + 8, RLENGTH - 8); if (value + 0 > limit + 0) print }
  else if (match(target, /under [0-9.]+/)) { limit = substr(target, RSTART + 6, RLENGTH - 6); if (value + 0 >= limit + 0) print }
}' "$results")
if [ -n "$missed" ]; then
  echo
  echo "Missed targets:"
  printf '%s\n' "$missed"
  exit 1
fi
echo
echo "Every measure met its target."
