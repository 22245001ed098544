#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that building, running and testing need.
# Shared by run.sh, make-deb.sh, test.sh and CI; does nothing when
# everything is present.
#   tools/install-deps.sh [program]
set -euo pipefail

# What building and running the program and its local cheat server need.
program=(
  build-essential cmake pkg-config
  qt6-base-dev libqt6printsupport6 libgl-dev
  qt6-tools-dev qt6-l10n-tools  # lupdate and lrelease for the translations
  qt6-translations-l10n  # Qt's own texts (dialog buttons) in the user's language
  qt6-wayland          # runs natively in Wayland sessions
  libcurl4-openssl-dev zlib1g-dev
  libssl-dev           # libcrypto's headers: its digests are loaded late
  libarchive-dev       # reading zip archives of cheat collections
  libcups2-dev         # asking the print system whether it took a job
  nginx-light          # the local cheat server
  xvfb xauth           # starting the program without a display (xvfb-run)
  fonts-dejavu-core fontconfig
  fonts-liberation2    # the narrow faces the windows were laid out for
)
# What the tests, benchmarks and package checks need on top.
testing=(
  poppler-utils        # pdftotext, reads printouts back in tests
  x11-apps             # screenshots
  curl                 # reference client of the download benchmark
  unzip                # reference of the import benchmark
  openssl              # the https tests' certificates and their authority
  apache2-utils        # ab, the cheat server benchmark's client
  libx11-dev libxdamage-dev  # timing starts on a real display, to their last drawing
  cups                 # a real print queue in the printing test
  weston               # a real Wayland compositor, started headless
  lintian              # Debian's checks of the package
  desktop-file-utils appstream man-db  # checking the installed menu entry, metainfo and man page
  clang libclang-rt-14-dev  # fuzz targets (libFuzzer) and their sanitizers
)
# "program" installs what run.sh and make-deb.sh need; no argument, everything.
packages=("${program[@]}")
[ "${1:-}" = program ] || packages+=("${testing[@]}")

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
# nginx-common brings the system's web server service; one that was there
# before is the machine owner's and is left as it is.
nginx_service_was_there=""
installed nginx-common && nginx_service_was_there=1
cups_service_was_there=""
installed cups-daemon && cups_service_was_there=1

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
# nginx and the print scheduler are only run by the project's own scripts
# and tests, on loopback ports and private sockets; keep the packages from
# starting the system's services while they install.
policy=/usr/sbin/policy-rc.d
made_policy=""
if [ ! -e "$policy" ]; then
  printf '#!/bin/sh\nexit 101\n' | $sudo tee "$policy" >/dev/null
  $sudo chmod +x "$policy"
  made_policy=1
fi
log=$(mktemp)
cleanup() { [ -z "$made_policy" ] || $sudo rm -f "$policy"; rm -f "$log"; }
trap cleanup EXIT
echo "Installing ${missing[*]}..." >&2
if ! { $sudo apt-get update -qq && $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"; } \
    >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi

# The project runs nginx only as its own child on loopback ports; the
# system's service would serve port 80 from the next boot on.
if [ -z "$nginx_service_was_there" ] && installed nginx-common; then
  if command -v systemctl >/dev/null; then
    $sudo systemctl disable nginx.service >/dev/null 2>&1 || true
    $sudo systemctl stop nginx.service >/dev/null 2>&1 || true
  fi
  if command -v update-rc.d >/dev/null; then
    $sudo update-rc.d nginx disable >/dev/null 2>&1 || true
  fi
  echo "Installed nginx for the project's own use; the system's nginx service is left disabled and stopped." >&2
fi

# The same for the print scheduler that the printing test starts privately;
# a print system that was there before is the owner's and stays as it is.
if [ -z "$cups_service_was_there" ] && installed cups-daemon; then
  if command -v systemctl >/dev/null; then
    $sudo systemctl disable --now cups.service cups.socket cups.path >/dev/null 2>&1 || true
  fi
  if command -v update-rc.d >/dev/null; then
    $sudo update-rc.d cups disable >/dev/null 2>&1 || true
  fi
  echo "Installed CUPS for the printing test; the system's print service is left disabled and stopped." >&2
fi
