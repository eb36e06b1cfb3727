#!/usr/bin/env bash
# Installs what is missing, builds, makes a new database when the program
# folder has none, and starts the program.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

install_packages
build_project

export VENDARO_HOME="${VENDARO_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/Vendaro}"
mkdir -p "$VENDARO_HOME"
# A workstation whose registro.ini names a server works there: a new file would go unused.
uses_server() {
    [ -f "$VENDARO_HOME/registro.ini" ] &&
        grep -Eq '^[^=]*ConnessioneServer[[:space:]]*=[[:space:]]*"?[^"[:space:]]' "$VENDARO_HOME/registro.ini"
}
if [ ! -e "$VENDARO_HOME/db.mdb" ] && [ -x "$BUILD_DIR/bin/CreaDatabase" ] && ! uses_server; then
    "$BUILD_DIR/bin/CreaDatabase" "$VENDARO_HOME"
fi
exec "$BUILD_DIR/bin/Vendaro_T11" "$@"
