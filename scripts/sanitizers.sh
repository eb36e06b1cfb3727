#!/usr/bin/env bash
# Builds the tests of the documents, reports, recordset, look-up box and unit of work in a Debug
# folder of their own with the address and undefined-behaviour sanitizers, and runs them against
# the PostgreSQL that VENDARO_TEST_PG names (as test.sh sets it). Run by hand: too slow for CI.
# Arguments go to ctest.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${VENDARO_ASAN_DIR:-$ROOT/build-asan}"
JOBS="${VENDARO_JOBS:-4}"

if [ -z "${VENDARO_TEST_PG:-}" ]; then
    echo "VENDARO_TEST_PG non impostata: i test su PostgreSQL non possono girare" >&2
    exit 1
fi

FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer"
cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS="$FLAGS" -DCMAKE_EXE_LINKER_FLAGS="$FLAGS" -DCMAKE_SHARED_LINKER_FLAGS="$FLAGS"

TESTS='^vendaro_(documents_tst_.*|reports_tst_.*|db_tst_recordset|widgets_tst_mkdblv|core_tst_unitadilavoro)$'
mapfile -t targets < <(ctest --test-dir "$BUILD_DIR" -N -R "$TESTS" | sed -n 's/^ *Test *#[0-9]*: //p')
cmake --build "$BUILD_DIR" --parallel "$JOBS" --target "${targets[@]}"

# Qt's own allocations that live until exit are not the program's leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
export CI="${CI:-true}"
ctest --test-dir "$BUILD_DIR" --output-on-failure --no-tests=error --parallel "$JOBS" -R "$TESTS" "$@"
