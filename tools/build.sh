#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures and builds into build/ (or the folder given), after making sure
# the Debian packages are there.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
shift || true
./tools/install-deps.sh
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build_dir" -j"$(nproc)"
