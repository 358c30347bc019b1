#!/bin/sh
# Installs what is missing, builds and runs the whole test suite: a plain build,
# short fuzzing runs, then the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer (its ctest summary closes the output).
set -e
cd "$(dirname "$0")/.."
ROOT=$(pwd)
tools/install-deps.sh
JOBS=$(nproc)

# Every C++ file as clang-format writes it; the list names those that are not.
tools/check-format.sh
# Each library includes only the layers below it (tools/check-layers.sh says which).
tools/check-layers.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOMBRIX_WERROR=ON
cmake --build build -j "$JOBS"
ctest --test-dir build --output-on-failure -j "$JOBS"

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOMBRIX_SANITIZE=ON \
    -DOMBRIX_FUZZ=ON -DOMBRIX_FUZZ_ONLY=ON -DOMBRIX_WERROR=ON
cmake --build build-fuzz -j "$JOBS"
# A target's seed files in tests/fuzz/corpus/<target>/ are run first; what the
# fuzzer finds goes into the build folder, never into the seeds.
for f in build-fuzz/tests/fuzz_*; do
    [ -x "$f" ] || continue
    name=$(basename "$f")
    echo "fuzzing $name"
    found="build-fuzz/corpus/$name"
    mkdir -p "$found"
    seeds=""
    [ -d "tests/fuzz/corpus/$name" ] && seeds="tests/fuzz/corpus/$name"
    # shellcheck disable=SC2086
    "$f" -max_total_time=20 -print_final_stats=0 "$found" $seeds >"$f.log" 2>&1 || { tail -40 "$f.log"; exit 1; }
done

# Leaks inside system libraries (fontconfig and friends) are suppressed; our own code gets none.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$ROOT/tools/lsan.supp:print_suppressions=0"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOMBRIX_SANITIZE=ON -DOMBRIX_WERROR=ON
cmake --build build-asan -j "$JOBS"
ctest --test-dir build-asan --output-on-failure -j "$JOBS"
