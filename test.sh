#!/usr/bin/env bash
# Sets up, builds and runs every test with CTest: the whole suite, then the
# fetcher's tests once more under AddressSanitizer and LeakSanitizer, since
# its worker threads are where a leak or a use after free would hide.
set -euo pipefail
cd "$(dirname "$0")"
./tools/build.sh build
./tools/install-deps.sh
cmake -S . -B build-asan -DVANTREL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-asan -j"$(nproc)" --target tst_net

status=0
(cd build-asan && ctest --output-on-failure -R '^tst_net$') || status=1
(cd build && ctest --output-on-failure -j"$(nproc)") || status=1
exit $status
