#!/bin/sh
# Installs what building, running and testing Ombrix needs on Debian 12.
set -e
PACKAGES="cmake ninja-build g++ clang libclang-rt-14-dev qt6-base-dev qt6-charts-dev libqt6opengl6-dev \
libgtest-dev libgmock-dev libhamlib-utils xvfb xauth"
missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
