#!/usr/bin/env bash
# Builds the Debian package of Vantrel into packages/, from a release build
# of the program alone in build-deb/. Install it with
#   sudo apt install ./packages/vantrel_1.0_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."
echo "Installing what the build needs..." >&2
./tools/install-deps.sh
echo "Building Vantrel..." >&2
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr &&
       cmake --build build-deb -j"$(nproc)" --target vantrel; } >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  exit 1
fi
echo "Packing..." >&2
if ! (cd build-deb && cpack -G DEB -B "$PWD/../packages") >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  exit 1
fi
rm -rf packages/_CPack_Packages
ls packages/vantrel_*.deb
