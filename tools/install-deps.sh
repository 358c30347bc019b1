#!/bin/sh
# Installs what building, running and testing Ombrix needs on Debian 12, and
# the de_DE.UTF-8 locale the decimal-comma test runs under.
set -e
PACKAGES="cmake ninja-build g++ clang clang-format libclang-rt-14-dev qt6-base-dev qt6-charts-dev libqt6opengl6-dev \
libgtest-dev libgmock-dev libhamlib-utils xvfb xauth locales"
LOCALE="de_DE.UTF-8"
if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi

missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    $SUDO apt-get update -qq
    # Through env, as sudo would drop the variable.
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
fi

# locale -a spells the codeset in lower case without the dash.
if ! locale -a 2>/dev/null | grep -qx "de_DE.utf8"; then
    # Enabled in /etc/locale.gen, so a later locale-gen keeps it.
    if grep -q "^# *$LOCALE UTF-8" /etc/locale.gen 2>/dev/null; then
        $SUDO sed -i "s/^# *$LOCALE UTF-8/$LOCALE UTF-8/" /etc/locale.gen
    elif ! grep -q "^$LOCALE UTF-8" /etc/locale.gen 2>/dev/null; then
        echo "$LOCALE UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
    fi
    $SUDO locale-gen >/dev/null
fi
