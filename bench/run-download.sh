#!/usr/bin/env bash
# Download benchmark: a file served by nginx on loopback, fetched by
# THTTPGet and by curl -o. Usage: bench/run-download.sh [MiB] [rounds]
set -euo pipefail
cd "$(dirname "$0")/.."
size_mib=${1:-100}
rounds=${2:-5}
./tools/build.sh build

work=$(mktemp -d)
trap './tools/nginx.sh stop "$work/state"; rm -rf "$work"' EXIT
mkdir -p "$work/root"
head -c "$((size_mib * 1024 * 1024))" /dev/urandom > "$work/root/big.bin"
./tools/nginx.sh start "$work/root" auto "$work/state"
port=$(cat "$work/state/port")

export http_proxy="http://127.0.0.1:$port"
unset no_proxy NO_PROXY
./build/bench/bench_download "http://cheats.bench/big.bin" "$rounds"
