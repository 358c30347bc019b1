#!/bin/sh
# Fails, naming the file and the line, where a file includes a header of a
# layer it may not use:
#   core/       the plain logic: only itself, Qt Core and Xml
#   link/       the serial link: the logic and itself
#   rigserver/  the rig-control server: the logic, itself and Qt Network
#   tools/sim/  the receiver simulator: the logic but its receiver code
#               (core/receiver/: it keeps its own, so as not to share the
#               program's faults), and itself
#   tests/fuzz/ the fuzz targets: the logic
# and nothing of them a window, a form or Qt Widgets. The GUI library (the
# main window, the windows, the forms and the start-up: mainwindow/,
# windows/, forms/, app/) may use them all and any Qt module, but nothing of
# the tests or the tools.
cd "$(dirname "$0")/.."

# Where Qt's headers are: each module a folder of headers named after their classes.
QT_INC=$(dirname "$(dirname "$(find /usr/include -path '*qt6/QtCore/QObject' -print -quit 2>/dev/null)")")
QT_MAP=$(mktemp)
trap 'rm -f "$QT_MAP"' EXIT
if [ -d "$QT_INC/QtCore" ]; then
    for d in "$QT_INC"/Qt*/; do
        m=$(basename "$d")
        find "$d" -maxdepth 1 -type f -printf "$m %f\n"
    done >"$QT_MAP"
else
    echo "check-layers: Qt's headers not found under /usr/include (tools/install-deps.sh installs them)" >&2
    exit 1
fi

# The files of the layers that have rules, with their #include lines.
LAYERED="core link rigserver mainwindow windows forms app tools/sim tests/fuzz"
files() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files --cached --others --exclude-standard -- $LAYERED
    else
        find $LAYERED -type f
    fi
}
files |
    grep -E '\.(h|cpp)$' |
    xargs grep -nE '^[[:space:]]*#[[:space:]]*include' /dev/null |
    awk -v map="$QT_MAP" '
BEGIN {
    while ((getline line < map) > 0) {
        split(line, f, " ")
        if (!(f[2] in module)) module[f[2]] = f[1]
    }
    allow["core"] = "core/"
    allow["link"] = "core/ link/"
    allow["rigserver"] = "core/ rigserver/"
    allow["sim"] = "core/ tools/sim/"
    allow["fuzz"] = "core/"
    deny["sim"] = "core/receiver/"
    allow["gui"] = "core/ link/ rigserver/ mainwindow/ windows/ forms/ app/"
    qt["core"] = qt["link"] = qt["sim"] = qt["fuzz"] = "QtCore QtXml"
    qt["rigserver"] = "QtCore QtXml QtNetwork"
    qt["gui"] = "any"
    bad = 0
}
function layer(path) {
    if (path ~ /^core\//) return "core"
    if (path ~ /^link\//) return "link"
    if (path ~ /^rigserver\//) return "rigserver"
    if (path ~ /^tools\/sim\//) return "sim"
    if (path ~ /^tests\/fuzz\//) return "fuzz"
    if (path ~ /^(mainwindow|windows|forms|app)\//) return "gui"
    return ""
}
function listed(word, list,    n, i, w) {
    n = split(list, w, " ")
    for (i = 1; i <= n; ++i)
        if (word == w[i] || index(word, w[i]) == 1 && w[i] ~ /\/$/) return 1
    return 0
}
{
    # file:line:text
    file = $0; sub(/:.*/, "", file)
    rest = substr($0, length(file) + 2)
    num = rest; sub(/:.*/, "", num)
    text = substr(rest, length(num) + 2)
    L = layer(file)
    if (L == "") next
    if (match(text, /"[^"]+"/)) {
        inc = substr(text, RSTART + 1, RLENGTH - 2)
        # A header beside the file, named without its folder, is its own layer.
        if (inc !~ /\//) next
        if (!listed(inc, allow[L])) {
            printf "%s:%s: includes \"%s\", which the %s layer may not use (only: %s)\n", file, num, inc, L, allow[L]
            bad = 1
        } else if (L in deny && listed(inc, deny[L])) {
            printf "%s:%s: includes \"%s\", which the %s layer may not use (not: %s)\n", file, num, inc, L, deny[L]
            bad = 1
        }
    } else if (match(text, /<[^>]+>/)) {
        inc = substr(text, RSTART + 1, RLENGTH - 2)
        m = ""
        if (inc ~ /^Qt[A-Za-z]+\//) { m = inc; sub(/\/.*/, "", m) }
        else if (inc in module) m = module[inc]
        else if (inc ~ /^qpa\//) m = "QtGui"
        if (m != "" && qt[L] != "any" && !listed(m, qt[L])) {
            printf "%s:%s: includes <%s> of %s, which the %s layer may not use (only: %s)\n", file, num, inc, m, L, qt[L]
            bad = 1
        }
    }
}
END { exit bad }
' && echo "Layers: every include as the layers allow."
