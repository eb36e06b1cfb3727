#!/usr/bin/env bash
# Installs what is missing, builds, starts a private PostgreSQL 15 on loopback
# as the postgres user, runs every test, and stops the server.
set -euo pipefail
# Tests build in a folder of their own with Qt's and our assertions on, so that a fault such as
# a signal reaching a half-destroyed object stops the test instead of passing unseen.
export VENDARO_BUILD_DIR="${VENDARO_BUILD_DIR:-$(cd "$(dirname "$0")" && pwd)/build-tests}"
export VENDARO_BUILD_TYPE="${VENDARO_BUILD_TYPE:-Debug}"
source "$(dirname "$0")/scripts/common.sh"
source "$(dirname "$0")/scripts/checks.sh"

install_packages
build_project
check_no_test_code_in_product
check_amounts_read_checked

PGBIN=/usr/lib/postgresql/15/bin
PGROOT="$(mktemp -d /tmp/vendaro-pg.XXXXXX)"
PGPORT="${VENDARO_PG_PORT:-$(( 20000 + RANDOM % 20000 ))}"
PGPASSWORD_TEST="$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')"

as_postgres() {
    if [ "$(id -un)" = postgres ]; then "$@"; else as_root runuser -u postgres -- "$@"; fi
}

stop_server() {
    as_postgres "$PGBIN/pg_ctl" -D "$PGROOT/data" -m immediate stop >/dev/null 2>&1 || true
    as_root rm -rf "$PGROOT"
}
trap stop_server EXIT

printf '%s\n' "$PGPASSWORD_TEST" > "$PGROOT/pwfile"
as_root chown -R postgres "$PGROOT"
as_root chmod 700 "$PGROOT"
as_postgres "$PGBIN/initdb" -D "$PGROOT/data" -U postgres -A scram-sha-256 \
    --pwfile="$PGROOT/pwfile" -E UTF8 --locale=C.UTF-8 >/dev/null
# The tests of a start-up that the server turns away by pg_hba.conf use this one database name,
# refused from every address before any other line is read.
as_postgres sed -i '1i host vendaro_rifiutato_hba all all reject' "$PGROOT/data/pg_hba.conf"
as_postgres "$PGBIN/pg_ctl" -D "$PGROOT/data" -l "$PGROOT/server.log" -w \
    -o "-c listen_addresses=127.0.0.1 -p $PGPORT -k $PGROOT" start >/dev/null

# The tests read this; each test makes and drops a database of its own.
export VENDARO_TEST_PG="Driver=QPSQL;Host=127.0.0.1;Port=$PGPORT;Database=postgres;User=postgres;Password=$PGPASSWORD_TEST"
export CI="${CI:-true}"

ctest --test-dir "$BUILD_DIR" --output-on-failure --no-tests=error --parallel "$(nproc)" "$@"
