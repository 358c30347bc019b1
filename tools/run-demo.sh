#!/bin/sh
# Installs what is missing, builds, and runs Ombrix against the receiver
# simulator. The program gets a home folder of its own, so a real
# configuration is never touched. Click the power switch to bring the
# simulated receiver up.
set -e
cd "$(dirname "$0")/.."
ROOT=$(pwd)
tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"

DEMO="${XDG_CACHE_HOME:-$HOME/.cache}/ombrix-demo"
LINK="$DEMO/ttyDE3701"
mkdir -p "$DEMO/home/.Ombrix"
CONFIG="$DEMO/home/.Ombrix/Config.xml"
if [ ! -f "$CONFIG" ]; then
    cat >"$CONFIG" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<OmbrixConfig ConfigVersion="1">
  <CommsSetup SerialPortName="$LINK" SerialPortSpeed="9600" SerialPortParity="1" SerialPortProtocol="0"
              WaitCTSinRTSProtocol="False" NumLCCChars="0" NumAddrChars="0" CRCEnabled="False" NumRX="1"
              RX1Address="1" CurrentRXNumber="1"/>
  <ProgramConfig ShowMeter="True" LCDColor="yellow" MainWindowWidth="1109" MainWindowHeight="340"
                 MainWindowLeft="40" MainWindowTop="40"/>
</OmbrixConfig>
XML
fi

build/de3701sim --link "$LINK" --signals &
SIM=$!
trap 'kill $SIM 2>/dev/null; wait $SIM 2>/dev/null' EXIT INT TERM
for _ in 1 2 3 4 5 6 7 8 9 10; do [ -e "$LINK" ] && break; sleep 0.2; done

run() { HOME="$DEMO/home" OMBRIX_DOC_DIR="$ROOT/build/doc/ombrix/" "$@"; }
if [ -z "$DISPLAY" ] && [ -z "$WAYLAND_DISPLAY" ]; then
    echo "No display found: running on a virtual X server (xvfb-run)."
    run xvfb-run -a -s "-screen 0 1280x480x24" build/ombrix
else
    run build/ombrix
fi
