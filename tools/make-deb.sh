#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package of Vantrel into packages/, from a release build
# of the program alone in build-deb/, with Debian's hardening flags. Install
# it with
#   sudo apt install ./packages/vantrel_1.0_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."
echo "Installing what the build needs..." >&2
./tools/install-deps.sh program
echo "Building Vantrel..." >&2
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# Fortified calls, stack protection, full RELRO with immediate binding; PIE
# is the compiler's default on Debian. The flags are fixed when build-deb/
# is first configured, so it starts afresh each time.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS
rm -rf build-deb
if ! { cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=None -DVANTREL_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr &&
       cmake --build build-deb -j"$(nproc)"; } >"$log" 2>&1; then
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
