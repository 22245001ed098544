#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The cheat server side, measured with ApacheBench against nginx on
# loopback serving a tree that vantrel --export-server wrote from a library
# of 10,000 cheats:
#   bench/server.sh VANTREL [ROUNDS]
# - requests per second for cheats, asked the way Vantrel asks (HTTP/1.0,
#   its Accept, Pragma and Cache-Control headers and user agent), against
#   a static file of the same size asked the same way;
# - requests per second for a cheat the server lacks (what a Get Cheat miss
#   costs the server);
# - the export of a 5,000-cheat library against cp -r of its Cheats folder.
# Prints "ratio <measure>: <value> (target <target>)" lines like run.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
vantrel=$(realpath "$1")
rounds=${2:-5}
work=$(mktemp -d)
nginx_pid=""
cleanup() {
  [ -z "$nginx_pid" ] || { kill "$nginx_pid" 2>/dev/null; wait "$nginx_pid" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT

# A library of 10,000 cheats of about 2 KiB, in the six folders.
make_library() { # DIR COUNT
  mkdir -p "$1"
  (cd "$1" && for t in PC N64 PSX2 PSX DC GB; do mkdir -p "Cheats/$t"; done
   touch pclist.txt N64list.txt psx2list.txt psxlist.txt DClist.txt GBList.txt
   body=$(head -c 2000 /dev/zero | tr '\0' 'x')
   types=(PC N64 PSX2 PSX DC GB)
   for i in $(seq 1 "$2"); do
     t=${types[$((i % 6))]}
     printf 'Game %d\r\n\r\n\r\n\r\n\r\n%s\r\n' "$i" "$body" > "Cheats/$t/Game $i.vnt"
   done)
}
make_library "$work/library" 10000
(cd "$work/library" && "$vantrel" --export-server "$work/tree" 2>/dev/null)
cp "$work/tree/Cheats/PC/Game 6.vnt" "$work/tree/same-size.bin"

./tools/nginx.sh serve "$work/tree" "$work/state" 2>"$work/nginx.log" &
nginx_pid=$!
./tools/nginx.sh wait "$work/state" 2>>"$work/nginx.log" || { cat "$work/nginx.log" >&2; exit 1; }
base="http://127.0.0.1:$(cat "$work/state/port")"

# Requests per second of ab, Vantrel's request headers, 50 at a time.
rps() { # PATH
  ab -q -n 20000 -c 50 -H 'Accept: */*' -H 'Pragma: no-cache' -H 'Cache-Control: no-cache' \
     -H 'User-Agent: Vantrel HTTPGet' "$base$1" 2>/dev/null | awk '/^Requests per second/ {print $4}'
}
median() { sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

cheat=(); static=(); missing=()
for _ in $(seq "$rounds"); do
  cheat+=("$(rps "/Cheats/PC/Game%206.vnt")")
  static+=("$(rps "/same-size.bin")")
  missing+=("$(rps "/Cheats/PC/No%20Such%20Game.vnt")")
done
c=$(printf '%s\n' "${cheat[@]}" | median)
s=$(printf '%s\n' "${static[@]}" | median)
m=$(printf '%s\n' "${missing[@]}" | median)
awk -v c="$c" -v s="$s" 'BEGIN {printf "ratio static file / cheat, requests per second: %.2f (target at most 1.1)\n", s / c}'
echo "    cheats: $c requests/s, static file of the same size: $s requests/s, missing cheats: $m requests/s ($rounds rounds of 20,000 requests, 50 at a time)"

# Exporting 5,000 cheats into an empty folder against cp -r.
make_library "$work/five" 5000
ours=(); theirs=()
for i in $(seq "$rounds"); do
  sync
  start=$(date +%s%N)
  (cd "$work/five" && "$vantrel" --export-server "$work/export$i" 2>/dev/null)
  ours+=($(( $(date +%s%N) - start )))
  sync
  start=$(date +%s%N)
  cp -r "$work/five/Cheats" "$work/copy$i" && sync
  theirs+=($(( $(date +%s%N) - start )))
done
o=$(printf '%s\n' "${ours[@]}" | median)
t=$(printf '%s\n' "${theirs[@]}" | median)
awk -v o="$o" -v t="$t" 'BEGIN {printf "ratio export of 5,000 cheats / cp -r then sync: %.2f (target at most 1.5)\n", o / t;
  printf "    export: %.3f s, cp -r then sync: %.3f s (medians of '"$rounds"')\n", o / 1e9, t / 1e9}'
