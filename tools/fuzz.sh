#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs each for SECONDS (default 15) from
# its committed seed corpus. New inputs go to a scratch copy; a crash leaves
# its input in build-fuzz/crashes/ and fails the run.
#   tools/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-15}
./tools/install-deps.sh
CXX=clang++ cmake -S . -B build-fuzz -DVANTREL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$(nproc)" >/dev/null

mkdir -p build-fuzz/crashes
status=0
for corpus in tests/fuzz/corpus/*/; do
  name=$(basename "$corpus")
  scratch=$(mktemp -d)
  cp -r "$corpus"/. "$scratch"
  if build-fuzz/tests/fuzz/"fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix=build-fuzz/crashes/"$name"- "$scratch" >build-fuzz/"fuzz_$name".log 2>&1; then
    echo "fuzz_$name: $(grep -o 'Done [0-9]* runs' build-fuzz/"fuzz_$name".log | tail -1), no crash"
  else
    echo "fuzz_$name: FAILED, see build-fuzz/fuzz_$name.log" >&2
    tail -20 build-fuzz/"fuzz_$name".log >&2
    status=1
  fi
  rm -rf "$scratch"
done
exit $status
