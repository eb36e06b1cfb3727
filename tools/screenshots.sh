#!/usr/bin/env bash
# tools/screenshots.sh <build folder>
#
# Pictures of the program as a new user first sees it on a 1366x768 desktop: on a virtual X
# display, with a new database in a temporary home, it starts the program and saves the
# screen with the main window alone and after opening the subject card, the stock situation,
# the deadline register and the stock load and unload at their opening sizes, then with a few
# look-ups and the document search's pages (frmMain.png, frmSoggetti.png, ... in the build
# folder: tools/fotofinestre/main.cpp lists them). It builds nothing: run ./run.sh or ./test.sh
# first.
set -euo pipefail

if [ $# -ne 1 ]; then
    echo "Uso: $0 <cartella di build>" >&2
    exit 2
fi
BUILD="$(cd "$1" && pwd)"
for exe in CreaDatabase FotoFinestre; do
    if [ ! -x "$BUILD/bin/$exe" ]; then
        echo "Manca $BUILD/bin/$exe: costruire prima il progetto (./run.sh o ./test.sh)." >&2
        exit 1
    fi
done
if ! command -v xvfb-run >/dev/null 2>&1 || ! command -v xauth >/dev/null 2>&1; then
    echo "Servono i pacchetti Debian xvfb e xauth: apt-get install xvfb xauth" >&2
    exit 1
fi

HOME_TEMP="$(mktemp -d /tmp/vendaro-foto.XXXXXX)"
trap 'rm -rf "$HOME_TEMP"' EXIT
export HOME="$HOME_TEMP/home"
export VENDARO_HOME="$HOME_TEMP/programma"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
export XDG_RUNTIME_DIR="$HOME_TEMP/run"
mkdir -p "$HOME" "$VENDARO_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

"$BUILD/bin/CreaDatabase" "$VENDARO_HOME"
xvfb-run -a -s "-screen 0 1366x768x24 -nolisten tcp" "$BUILD/bin/FotoFinestre" "$BUILD"
