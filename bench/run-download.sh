#!/usr/bin/env bash
# Download benchmark: a file served by nginx on loopback, fetched by
# THTTPGet and by curl -o. Usage: bench/run-download.sh [MiB] [rounds]
set -euo pipefail
cd "$(dirname "$0")/.."
size_mib=${1:-100}
rounds=${2:-5}
./tools/build.sh build

work=$(mktemp -d)
mkdir -p "$work/root"
head -c "$((size_mib * 1024 * 1024))" /dev/urandom > "$work/root/big.bin"
./tools/nginx.sh serve "$work/root" "$work/state" &
nginx_pid=$!
trap 'kill "$nginx_pid" 2>/dev/null; wait "$nginx_pid" 2>/dev/null; rm -rf "$work"' EXIT
./tools/nginx.sh wait "$work/state"
port=$(cat "$work/state/port")

export http_proxy="http://127.0.0.1:$port"
unset no_proxy NO_PROXY
./build/bench/bench_download "http://cheats.bench/big.bin" "$rounds"
