#!/usr/bin/env bash
# Installs what is missing, builds, makes a new database when the program
# folder has none, and starts the program.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

install_packages
build_project

export VENDARO_HOME="${VENDARO_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/Vendaro}"
mkdir -p "$VENDARO_HOME"
if [ ! -e "$VENDARO_HOME/db.mdb" ] && [ -x "$BUILD_DIR/bin/CreaDatabase" ]; then
    "$BUILD_DIR/bin/CreaDatabase" "$VENDARO_HOME"
fi
exec "$BUILD_DIR/bin/Vendaro_T11" "$@"
