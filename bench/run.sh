#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every benchmark, each against a reference measured in the same run:
#   bench/run.sh [ROUNDS]
# Builds what it needs (build-bench/, a release build), makes its inputs in a
# temporary folder, and prints one line per measure,
#   ratio <measure>: <value> (target <target>)
# with the figures it came from below it.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-7}

echo "Building the benchmarks..." >&2
log=$(mktemp)
work=$(mktemp -d)
nginx_pid=""
cleanup() {
  [ -z "$nginx_pid" ] || { kill "$nginx_pid" 2>/dev/null; wait "$nginx_pid" 2>/dev/null; }
  rm -rf "$log" "$work"
}
trap cleanup EXIT
if ! { ./tools/install-deps.sh &&
       cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release &&
       cmake --build build-bench -j"$(nproc)" --target bench_vantrel bench_download bench_import vantrel; } >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  exit 1
fi

export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
./build-bench/bench/bench_vantrel "$rounds" 2> >(grep -v -e XDG_RUNTIME_DIR -e 'does not support raise' >&2)

# The download: 100 MiB from nginx on loopback, reached as the proxy.
mkdir -p "$work/root"
head -c $((100 * 1024 * 1024)) /dev/urandom > "$work/root/big.bin"
./tools/nginx.sh serve "$work/root" "$work/state" 2>"$work/nginx.log" &
nginx_pid=$!
./tools/nginx.sh wait "$work/state" 2>>"$work/nginx.log" || { cat "$work/nginx.log" >&2; exit 1; }
http_proxy="http://127.0.0.1:$(cat "$work/state/port")" no_proxy="" \
  ./build-bench/bench/bench_download "http://cheats.bench/big.bin" "$rounds"

# Importing a collection: 5,000 .cht files from a zip, against unzip.
./build-bench/bench/bench_import ./build-bench/ui/vantrel "$rounds"

# The cheat server: nginx serving an exported tree, and the export itself.
./bench/server.sh ./build-bench/ui/vantrel "$rounds"
