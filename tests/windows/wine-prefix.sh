#!/usr/bin/env bash
# The Wine prefix that the Wine tests of one build share, in that build's folder: made once (about
# 15 s), and at the end of the tests every process Wine still runs in it is ended through it.
# Usage: wine-prefix.sh make PREFIX | wine-prefix.sh end PREFIX
set -euo pipefail
export WINEPREFIX="$2"
export WINEDEBUG=-all
# Neither Mono nor Gecko: the saver needs neither, and offering to install them waits on a dialog.
export WINEDLLOVERRIDES="mscoree,mshtml="
case "$1" in
  make)
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      env -u DISPLAY wineboot -i
    fi
    # The tests' X servers have no window manager. Wine waits for one to withdraw a window it
    # hides, 2 s on each that it manages; a desktop's window manager answers at once. Here Wine
    # manages no window, so a window ends as quickly as on a desktop.
    env -u DISPLAY wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null
    # Wine's Direct3D runs its commands on a thread of its own by default. A process that ends
    # while that thread still draws the last frames is torn down with it, and now and then Wine
    # dies of SIGSEGV on the way out (about one end in five here); Windows ends such a process
    # cleanly. Without that thread, Wine draws on the caller's and each test's end is as clean.
    env -u DISPLAY wine reg add 'HKCU\Software\Wine\Direct3D' /v csmt /t REG_DWORD /d 0 /f \
      >/dev/null
    wineserver -w
    ;;
  end)
    wineserver -k || true
    ;;
  *)
    echo "usage: $0 make|end PREFIX" >&2
    exit 2
    ;;
esac
