#!/bin/sh
# Installs what is missing, builds the program and the receiver simulator
# (not the tests), and runs Ombrix against the simulator. The program gets a
# home folder of its own, so a real configuration is never touched. Click the
# power switch to bring the simulated receiver up.
set -e
cd "$(dirname "$0")/.."
ROOT=$(pwd)
tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target ombrix de3701sim

DEMO="${XDG_CACHE_HOME:-$HOME/.cache}/ombrix-demo"
LINK="$DEMO/ttyDE3701"
mkdir -p "$DEMO/home/.Ombrix"
CONFIG="$DEMO/home/.Ombrix/Config.xml"
# The other windows open centred on the main window: placed 120 px down, the
# tallest of them (450 px) stays on the screen.
if [ ! -f "$CONFIG" ]; then
    cat >"$CONFIG" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<OmbrixConfig ConfigVersion="1">
  <CommsSetup SerialPortName="$LINK" SerialPortSpeed="9600" SerialPortParity="1" SerialPortProtocol="0"
              WaitCTSinRTSProtocol="False" NumLCCChars="0" NumAddrChars="0" CRCEnabled="False" NumRX="1"
              RX1Address="1" CurrentRXNumber="1"/>
  <ProgramConfig ShowMeter="True" LCDColor="yellow" MainWindowWidth="1109" MainWindowHeight="340"
                 MainWindowLeft="40" MainWindowTop="120"/>
</OmbrixConfig>
XML
fi

# The simulator prints its pseudo-terminal's path; said here with what it is.
build/de3701sim --link "$LINK" --signals >"$DEMO/sim.out" &
SIM=$!
trap 'kill $SIM 2>/dev/null; wait $SIM 2>/dev/null' EXIT INT TERM
for _ in 1 2 3 4 5 6 7 8 9 10; do [ -s "$DEMO/sim.out" ] && [ -e "$LINK" ] && break; sleep 0.2; done
echo "Simulated DE3701 receiver on $(cat "$DEMO/sim.out"), offered as $LINK (the port in the demo's configuration)."

run() { HOME="$DEMO/home" OMBRIX_DOC_DIR="$ROOT/build/doc/ombrix/" "$@"; }
if [ -z "$DISPLAY" ] && [ -z "$WAYLAND_DISPLAY" ]; then
    # Taller than the tallest window (receiver information 450 px, band scan 445 px).
    SCREEN=1280x1024
    echo "No display found: Ombrix runs on a virtual X server (Xvfb, $SCREEN) that shows on no screen."
    echo "To see it, run this script from a desktop session (or over ssh -X)."
    echo "Press Ctrl+C here to stop Ombrix, the virtual X server and the simulator."
    # The display number is chosen by xvfb-run; tell it once the server is up.
    run xvfb-run -a -s "-screen 0 ${SCREEN}x24" \
        sh -c 'echo "Virtual X server on display $DISPLAY; a screenshot with ImageMagick:"
               echo "  XAUTHORITY=$XAUTHORITY import -display $DISPLAY -window root shot.png"
               exec "$0"' \
        build/ombrix
else
    echo "Press Ctrl+C here, or use File > Exit, to stop Ombrix and the simulator."
    run build/ombrix
fi
