#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The mutation check: tools/mutations.py's faults, one at a time, each
# built and run against the suite in build-mutate/ (or the folder given),
# then the share of faults the suite caught. The files are restored after
# each fault, even when a build fails. About half a minute per fault.
#   tools/mutate.sh [BUILD_DIR [N ...]]   N: only these faults (from 1)
# A fault whose code moved stops the run before anything is built
# (tools/mutations.py --check alone says which).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-mutate}
shift || true
command -v python3 >/dev/null || { echo "tools/mutate.sh needs python3" >&2; exit 1; }
python3 tools/mutations.py --check
./tools/install-deps.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
exec python3 tools/mutations.py "$build" "$@"
