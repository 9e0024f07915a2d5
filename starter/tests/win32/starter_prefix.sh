#!/usr/bin/env bash
# The Wine prefix of the starter control's tests: they register COM classes, start a
# surrogate process and change the Windows version the prefix reports, so they keep all of
# that away from the prefix the other tests share.
#   starter_prefix.sh start <dir>   makes the prefix when it is missing, with the default version
#   starter_prefix.sh stop <dir>    ends every process of the prefix
set -euo pipefail
action=$1
export WINEPREFIX=$2 WINEARCH=win32 WINEDEBUG=-all LC_ALL=${ZV_WINE_LOCALE:-ko_KR.UTF-8}
case $action in
  start)
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      mkdir -p "$(dirname "$WINEPREFIX")"
      wineboot -i >/dev/null 2>&1
    fi
    # A run that was cut short may have left another version or a process behind.
    wineserver -k >/dev/null 2>&1 || true
    wine reg delete 'HKCU\Software\Wine' /v Version /f >/dev/null 2>&1 || true
    ;;
  stop)
    wineserver -k >/dev/null 2>&1 || true
    ;;
  *)
    echo "usage: starter_prefix.sh start|stop <dir>" >&2
    exit 2
    ;;
esac
