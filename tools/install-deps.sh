#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Shared by run.sh, test.sh and CI; does nothing when everything is present.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev libqt6printsupport6 libgl-dev
  libcurl4-openssl-dev
  nginx-light          # local cheat server and the end-to-end test
  poppler-utils        # pdftotext, reads printouts back in tests
  xvfb x11-apps        # starting the program without a display, screenshots
  fonts-dejavu-core fontconfig
  fonts-liberation2    # the narrow faces the windows were laid out for
  curl                 # reference client of the download benchmark
  clang libclang-rt-14-dev  # fuzz targets (libFuzzer) and their sanitizers
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
# nginx is only run by the project's own scripts, on loopback ports; keep the
# package from starting the system's web server on port 80 while it installs.
policy=/usr/sbin/policy-rc.d
made_policy=""
if [ ! -e "$policy" ]; then
  printf '#!/bin/sh\nexit 101\n' | $sudo tee "$policy" >/dev/null
  $sudo chmod +x "$policy"
  made_policy=1
fi
cleanup() { [ -z "$made_policy" ] || $sudo rm -f "$policy"; }
trap cleanup EXIT
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
