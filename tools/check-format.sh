#!/bin/sh
# Fails, naming the files, when a C++ file of the tree is not formatted as
# .clang-format says. Run tools/check-format.sh --fix to format them.
set -e
command -v clang-format >/dev/null || { echo "clang-format is missing (tools/install-deps.sh installs it)"; exit 1; }
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    FILES=$(git ls-files '*.cpp' '*.h')
else
    FILES=$(find app core link rigserver mainwindow windows forms tests tools -name '*.cpp' -o -name '*.h')
fi
if [ "$1" = "--fix" ]; then
    # shellcheck disable=SC2086
    clang-format -i $FILES
    exit 0
fi
# shellcheck disable=SC2086
bad=$(clang-format --dry-run $FILES 2>&1 | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning:.*/\1/p' | sort -u)
if [ -n "$bad" ]; then
    echo "Not formatted (tools/check-format.sh --fix formats them):"
    for f in $bad; do echo "  $f"; done
    exit 1
fi
echo "Formatting: every C++ file as .clang-format says."
