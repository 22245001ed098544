#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up, builds and runs every test with CTest: the whole suite, the whole
# suite again under AddressSanitizer and UndefinedBehaviorSanitizer, the
# fetcher's tests and the background load of libcurl under ThreadSanitizer
# (their threads are where a race would hide), a short run of each fuzz
# target, and the Debian package through lintian.
set -euo pipefail
cd "$(dirname "$0")"
./tools/build.sh build

step() { echo "== $*" >&2; }
status=0

# QUICK=1 runs the suite as built only: no sanitizer builds, no fuzzing.
if [ -n "${QUICK:-}" ]; then
  step "The whole suite (QUICK: no sanitizers, no fuzzing)"
  (cd build && ctest --output-on-failure -j"$(nproc)") || status=1
  exit $status
fi

step "Building the sanitizer builds"
cmake -S . -B build-asan -DVANTREL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-asan -j"$(nproc)" >/dev/null
cmake -S . -B build-tsan -DVANTREL_TSAN=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-tsan -j"$(nproc)" --target tst_net tst_lateload >/dev/null

if [ "${FUZZ_SECONDS:-15}" != 0 ]; then
  step "Fuzz targets, ${FUZZ_SECONDS:-15} s each"
  ./tools/fuzz.sh "${FUZZ_SECONDS:-15}" || status=1
fi

for tsan_test in tst_net tst_lateload; do
  step "ThreadSanitizer: $tsan_test"
  (cd build-tsan/tests && TSAN_OPTIONS="suppressions=$PWD/../../tests/tsan-qt.supp" \
     LC_ALL=C.UTF-8 ./$tsan_test >tsan.log 2>&1) || { tail -60 build-tsan/tests/tsan.log; status=1; }
  tail -1 build-tsan/tests/tsan.log
done

step "AddressSanitizer and UndefinedBehaviorSanitizer: the whole suite"
(cd build-asan && ctest --output-on-failure -j"$(nproc)") || status=1

step "The whole suite"
(cd build && ctest --output-on-failure -j"$(nproc)") || status=1

step "The Debian package: hardened, and no lintian error or warning"
if ./tools/make-deb.sh >/dev/null; then
  lintian --fail-on error,warning packages/vantrel_1.0_amd64.deb 2>/dev/null || status=1
  # Read whole first: grep -q stops reading early, and under pipefail the
  # writer's broken pipe would count as a failure.
  flags=$(readelf -d build-deb/ui/vantrel)
  symbols=$(nm -D build-deb/ui/vantrel)
  grep -q 'BIND_NOW' <<<"$flags" && grep -q 'PIE' <<<"$flags" && grep -q '_chk@' <<<"$symbols" ||
    { echo "build-deb/ui/vantrel is not hardened" >&2; status=1; }
else
  status=1
fi
exit $status
