#!/usr/bin/env bash
# The kit at work: a web page starts a game through the starter control, the update wizard
# brings the demo run wizard up to date from a loopback portal, the run wizard shows every
# parameter, and the uninstaller removes an installed game. Prints each step with its time
# and result and photographs every window.
#
#   scripts/demo.sh           on a fresh Debian 12, as root: sets up, builds (scripts/build.sh)
#                             and runs on the user's screen ($DISPLAY) or a virtual one;
#                             pictures go to out/demo/
#   scripts/demo.sh --check   the same steps from the current build trees (build/win32, or
#                             ZV_DEMO_WIN32_BUILD, and build/native/bin/zvpublish, or
#                             ZV_ZVPUBLISH), headless on a display of its own, with every
#                             check; the exit status says whether all passed
#
# Everything it starts (X server, Wine processes, servers) is stopped when it ends. It works in
# a Wine prefix of its own, made afresh each run in build/demo (check: build/win32/demo-check).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZV_BUILD_DIR:-$root/build}
mode=show
case ${1:-} in
  "") ;;
  --check) mode=check ;;
  -h | --help)
    sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'
    exit 0
    ;;
  *)
    echo "usage: scripts/demo.sh [--check]" >&2
    exit 2
    ;;
esac

win32=${ZV_DEMO_WIN32_BUILD:-$build/win32}
python=/usr/bin/python3
support=$root/demo/demo_support.py
servers_tool=$root/tools/e2e/e2e_servers.py

if [ "$mode" = show ]; then
  "$root/scripts/build.sh"
  kit=${ZV_OUT_DIR:-$root/out/win32}
  portal_kit=$kit/portal
  work=$build/demo
  shots=$root/out/demo
  pace=60000
  linger=4
else
  kit=$win32/bin
  portal_kit=$win32/bin/demo
  work=$win32/demo-check
  shots=$work/screenshots
  pace=100000
  linger=0
fi
zvpublish=${ZV_ZVPUBLISH:-$([ "$mode" = show ] && echo "$portal_kit/zvpublish" || echo "$build/native/bin/zvpublish")}
wizard_old=$portal_kit/ZVWizard24.exe
wizard_new=$portal_kit/newer/ZVWizard24.exe
uidriver=$win32/bin/zv_uidriver.exe
portal_json=$win32/generated/e2e/portal.json

for needed in "$kit/ZVStarter26.dll" "$kit/ZVUpdate26.exe" "$kit/ZVUninst18.exe" "$wizard_old" "$wizard_new" \
  "$zvpublish" "$uidriver" "$portal_json"; do
  if [ ! -f "$needed" ]; then
    echo "demo: $needed is missing: build first (scripts/build.sh, or the native target zvpublish)" >&2
    exit 2
  fi
done

# ---- output -----------------------------------------------------------------------------

started_at=$(date +%s.%N)
failures=0
step_failures=0
step_started=0

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.1f", b - a }'; }

step() {
  step_failures=0
  step_started=$(now)
  printf '\n[%s +%5ss] %s\n' "$(date +%H:%M:%S)" "$(elapsed "$started_at")" "$*"
}
note() { printf '      %s\n' "$*"; }
pass() { printf '   ok %s\n' "$*"; }
fail() {
  printf ' FAIL %s\n' "$*"
  step_failures=$((step_failures + 1))
  failures=$((failures + 1))
}
# check "what" command...: one check, reported either way.
check() {
  local what=$1
  shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}
# Ends a step; a failed step ends the demo, since every later step builds on it.
step_done() {
  if [ "$step_failures" -eq 0 ]; then
    printf '      -> done in %ss\n' "$(elapsed "$step_started")"
  else
    printf '      -> FAILED after %ss\n' "$(elapsed "$step_started")"
    finish
  fi
}

finish() {
  printf '\n'
  if [ "$failures" -eq 0 ]; then
    printf 'demo: every step passed in %ss; pictures in %s\n' "$(elapsed "$started_at")" "$shots"
    exit 0
  fi
  printf 'demo: %d check(s) failed; logs and pictures in %s and %s\n' "$failures" "$work" "$shots"
  exit 1
}

# ---- what it starts, and stopping it ---------------------------------------------------

xvfb_pid=
page_pid=
uninstaller_pid=

stop_everything() {
  set +e
  [ -n "$page_pid" ] && kill "$page_pid" 2>/dev/null
  [ -n "$uninstaller_pid" ] && kill "$uninstaller_pid" 2>/dev/null
  [ -n "${WINEPREFIX:-}" ] && wineserver -k >/dev/null 2>&1
  "$python" "$servers_tool" stop "$work/servers" >/dev/null 2>&1
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
}
trap stop_everything EXIT
trap 'echo; echo "demo: interrupted"; exit 130' INT TERM

start_virtual_display() {
  local fdfile=$work/xvfb.display i
  : >"$fdfile"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
  xvfb_pid=$!
  for i in $(seq 1 100); do
    [ -s "$fdfile" ] && break
    sleep 0.1
  done
  [ -s "$fdfile" ] || return 1
  export DISPLAY=":$(head -n 1 "$fdfile")"
}

# wait_for PID SECONDS: the exit status of a background job, or 124 (and the job ended) when
# it takes longer.
wait_for() {
  local pid=$1 i
  for ((i = 0; i < $2 * 10; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 124
  fi
  wait "$pid"
}

# ---- windows and pictures --------------------------------------------------------------

desktop_name=ZarvoDemo
# Runs a Wine program and prints its output. The output goes through a file: a Wine program
# may start the prefix's background processes, which keep a pipe open long after it ended.
wine_out() {
  local out=$work/wine-out.$$.$RANDOM status=0
  wine "$@" >"$out" 2>&1 </dev/null || status=$?
  tr -d '\r' <"$out"
  rm -f "$out"
  return "$status"
}
ui() { wine_out "$uidriver" "$@"; }
# Runs a command with its output into the demo's log of tools (Wine's tools write CP949).
quiet() { "$@" >>"$work/tools.log" 2>&1 </dev/null; }

# Prints "WIDTHxHEIGHT+X+Y" of the first window the driver matched (its output lines).
geometry_of() {
  sed -n 's/^window .* x=\(-\{0,1\}[0-9]*\) y=\(-\{0,1\}[0-9]*\) width=\([0-9]*\) height=\([0-9]*\)$/\3x\4+\1+\2/p' | head -n 1
}

# shot NAME GEOMETRY: the part of Wine's desktop window that a window covers, as NAME.png.
shot() {
  local name=$1 geometry=$2 desktop
  desktop=$(xwininfo -root -tree | awk -v n="\"$desktop_name - Wine desktop\"" 'index($0, n) { print $1; exit }')
  if [ -z "$desktop" ] || [ -z "$geometry" ]; then
    fail "picture $name: no desktop or window to photograph"
    return 1
  fi
  if import -window "$desktop" -crop "$geometry" +repage "$shots/$name.png" 2>/dev/null; then
    note "picture: $shots/$name.png"
  else
    fail "picture $name: import failed"
  fi
}

# wait_window CLASS TITLE TIMEOUT_MS: prints the driver's lines for the window once it shows.
wait_window() { ui wait --class "$1" --title "$2" --timeout "$3"; }

# ---- the portal --------------------------------------------------------------------------

site=$work/site
access_log=

publish() {
  local wizard=$1 output
  if output=$("$zvpublish" release --wizard "$wizard" --site "$site" 2>&1); then
    printf '%s\n' "$output" | sed 's/^/      zvpublish: /'
    pass "zvpublish release wrote the release"
  else
    printf '%s\n' "$output" | sed 's/^/      zvpublish: /'
    fail "zvpublish release failed"
    return 1
  fi
  if output=$("$zvpublish" check --site "$site" 2>&1); then
    printf '%s\n' "$output" | sed 's/^/      zvpublish: /'
    pass "zvpublish check accepts it"
  else
    printf '%s\n' "$output" | sed 's/^/      zvpublish: /'
    fail "zvpublish check refuses it"
  fi
}

log_lines() { wc -l <"$access_log"; }
# The requests since line $1 of the access log, as "host<TAB>uri<TAB>status".
requests_since() { "$python" "$support" requests "$access_log" --after-line "$1"; }
archive_requests_since() { requests_since "$1" | awk -F '\t' 'tolower($2) ~ /\.zip/' | wc -l; }
script_requests_since() { requests_since "$1" | awk -F '\t' 'tolower($2) ~ /\.htm/' | wc -l; }

# ---- the game start ----------------------------------------------------------------------

updater_title='게임 업데이트 마법사'
wizard_title() { echo "게임 실행 마법사 (데모) $1"; }
page_dir=$work/page

# start_game N VERSION PHOTOGRAPH_UPDATE: runs the page's script and follows the chain to the
# run wizard's window; checks the record the run wizard wrote.
start_game() {
  local n=$1 version=$2 photograph_update=$3 record lines title checked
  record=$work/record-$n.txt
  rm -f "$record"
  ZV_DEMO_WIZARD_RECORD=$(wine_out winepath -w "$record") http_proxy=$proxy \
    wine cscript //nologo "$(wine_out winepath -w "$page_dir/start_game.js")" >"$work/page-$n.log" 2>&1 </dev/null &
  page_pid=$!

  if [ "$photograph_update" = yes ]; then
    if lines=$(wait_window '#32770' "$updater_title" 30000); then
      pass "the update dialog appears"
      sleep 0.5  # its animation has started and the download is under way
      shot "demo-$n-update" "$(geometry_of <<<"$lines")"
    else
      fail "the update dialog did not appear"
      printf '%s\n' "$lines" | sed 's/^/      /'
    fi
  fi

  title=$(wizard_title "$version")
  if lines=$(wait_window '#32770' "$title" 90000); then
    pass "the demo run wizard $version shows its window"
    sleep 0.5
    shot "demo-$n-wizard" "$(geometry_of <<<"$lines")"
  else
    fail "no window \"$title\""
    printf '%s\n' "$lines" | sed 's/^/      /'
    ui list | sed 's/^/      /'
    return 1
  fi
  if wait_for "$page_pid" 30; then pass "the page's script ran to its end"; else fail "the page's script failed"; fi
  page_pid=
  # The script reports a value the control refused.
  check "the control took every value of the page" test ! -s "$work/page-$n.log"
  sed 's/^/      page: /' "$work/page-$n.log"
  if [ ! -f "$record" ]; then
    fail "the run wizard wrote no record"
  elif checked=$("$python" "$support" check-record "$record" --page "$page_dir/start_game.js" \
    --zvpublish "$zvpublish" --version "$version"); then
    printf '%s\n' "$checked" | sed 's/^/   /'
  else
    printf '%s\n' "$checked" | sed 's/^/   /'
    fail "the run wizard's record misses what the page set"
  fi
  sleep "$linger"
  ui close --class '#32770' --title "$title" >/dev/null
  check "the run wizard's window closes" ui gone --class '#32770' --title "$title" --timeout 10000
}

# ---- the steps ---------------------------------------------------------------------------

mkdir -p "$work" "$shots"
rm -rf "$work/wineprefix" "$site" "$page_dir" "$work"/record-*.txt "$work/tools.log"
rm -f "$shots"/demo-*.png

step "display"
if [ "$mode" = show ] && [ -n "${DISPLAY:-}" ] && xwininfo -root >/dev/null 2>&1; then
  note "showing the windows on your display $DISPLAY"
else
  [ "$mode" = show ] && [ -n "${DISPLAY:-}" ] && note "cannot reach the display $DISPLAY: using a virtual one"
  check "a virtual display (Xvfb)" start_virtual_display
  note "DISPLAY=$DISPLAY"
fi
step_done

step "a fresh Wine prefix with the kit installed"
export WINEARCH=win32 WINEPREFIX=$work/wineprefix WINEDEBUG=-all LC_ALL=ko_KR.UTF-8
unset http_proxy HTTP_PROXY
check "prefix made (32-bit, Korean locale)" quiet wineboot -i
wineserver -w
# Windows XP: the starter control starts the update wizard itself there (Wine has no
# elevation moniker for the Vista path). A desktop window of Wine's own draws the frames.
prefix_settings() {
  quiet wine reg add 'HKCU\Software\Wine' /v Version /d winxp /f &&
    quiet wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d "$desktop_name" /f &&
    quiet wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v "$desktop_name" /d 1024x768 /f
}
check "reports Windows XP, draws a desktop window of its own" prefix_settings
install_dir='C:\Program Files\Zarvo'
install_unix=$WINEPREFIX/drive_c/Program\ Files/Zarvo
mkdir -p "$install_unix"
cp "$kit/ZVStarter26.dll" "$kit/ZVUpdate26.exe" "$kit/ZVUninst18.exe" "$install_unix/"
note "copied the three programs to $install_dir"
check "regsvr32 registers ZVStarter26.dll" quiet wine regsvr32 /s "$install_dir\\ZVStarter26.dll"
# As an installer does: the shell's application path (used where the control starts the
# update wizard through the shell) and the system search path (Windows XP starts it by name).
check "ZVUpdate26.exe under the shell's App Paths" quiet wine reg add \
  'HKLM\Software\Microsoft\Windows\CurrentVersion\App Paths\ZVUpdate26.exe' /ve /d "$install_dir\\ZVUpdate26.exe" /f
system_path=$(wine_out reg query 'HKLM\System\CurrentControlSet\Control\Session Manager\Environment' /v PATH |
  awk '$1 == "PATH" { sub(/^[^R]*REG_EXPAND_SZ[ \t]+/, ""); print }')
check "the kit's folder on the system search path" quiet wine reg add \
  'HKLM\System\CurrentControlSet\Control\Session Manager\Environment' /v PATH /t REG_EXPAND_SZ \
  /d "$system_path;$install_dir" /f
wineserver -w
step_done

step "publish the demo run wizard 1.0.0.1 to the loopback portal"
publish "$wizard_old"
"$python" "$support" site-json "$site" --portal "$portal_json" --pace "$pace"
check "nginx serves the portal's hosts from $site" quiet "$python" "$servers_tool" start "$work/servers" --site "$site"
proxy=http://127.0.0.1:$(awk '$1 == "proxy" { print $2 }' "$work/servers/servers.txt")
access_log=$(awk '$1 == "access_log" { print $2 }' "$work/servers/servers.txt")
note "http_proxy=$proxy"
step_done

step "write the sample page with zvpublish page"
# Every kind of value a page sets: sealed ones, plain ones, cookies with the characters
# cookies hold, a statistics page, and a Korean title in a group of its own.
if "$zvpublish" page --out "$page_dir" --title '자르보 데모 게임' --auth-cookie 'ZVAUTH=a1b2c3; path=/' \
  --data-cookie 'ZVDATA=nick%3D%EC%9E%90%EB%A5%B4%EB%B3%B4' --cp-cookie 'ZVCP=cpu4' --serv-ip 10.20.30.40 \
  --serv-port 30000 --spare-param 'channel=3' --game-title '자르보 데모 게임 50%=반값;끝' \
  >"$work/page.txt" 2>&1; then
  pass "zvpublish page wrote $page_dir/index.html and start_game.js"
  sed 's/^/      zvpublish: /' "$work/page.txt"
else
  fail "zvpublish page failed: $(cat "$work/page.txt")"
fi
"$python" "$support" page-params "$page_dir/start_game.js" --zvpublish "$zvpublish" |
  awk -F '\t' '{ printf "      sets %s%s = %s\n", ($1 == "" ? "" : $1 "/"), $2, $3 }'
step_done

step "first start: the page starts the game; the update wizard installs the run wizard 1.0.0.1"
mark=$(log_lines)
start_game 1 1.0.0.1 yes
check "the archive was downloaded" test "$(archive_requests_since "$mark")" -ge 1
step_done

step "publish the newer run wizard 1.0.0.2"
publish "$wizard_new"
step_done

step "second start: the update wizard brings the run wizard up to 1.0.0.2"
mark=$(log_lines)
start_game 2 1.0.0.2 yes
check "the new archive was downloaded" test "$(archive_requests_since "$mark")" -ge 1
step_done

step "third start: the run wizard is current, nothing is downloaded"
mark=$(log_lines)
start_game 3 1.0.0.2 no
check "the update-information script was read" test "$(script_requests_since "$mark")" -ge 1
check "no archive was requested" test "$(archive_requests_since "$mark")" -eq 0
requests_since "$mark" | awk -F '\t' '{ printf "      request: %s %s -> %s\n", $1, $2, $3 }'
step_done

step "remove an installed demo game with the uninstaller"
game=ZarvoDemoGame
game_dir='C:\Games\ZarvoDemoGame'
# The uninstaller's question names the portal when the game's name holds it.
confirm_title='Zarvo Uninstaller'
game_unix=$WINEPREFIX/drive_c/Games/ZarvoDemoGame
shortcut_unix=$WINEPREFIX/drive_c/Games/ZarvoDemoGame.url
mkdir -p "$game_unix/data/maps" "$game_unix/save"
cp "$wizard_new" "$game_unix/game.exe"
printf 'demo map\n' >"$game_unix/data/maps/m1.map"
printf 'demo data\n' >"$game_unix/data/base.pak"
printf 'slot 1\n' >"$game_unix/save/slot1.sav"
printf '[InternetShortcut]\nURL=http://www.zarvo.example/\n' >"$shortcut_unix"
game_key="HKLM\\Software\\Zarvo\\$game"
uninstall_key="HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Zarvo $game"
game_keys() {
  quiet wine reg add "$game_key" /v DestDir /d "$game_dir" /f &&
    quiet wine reg add "$uninstall_key" /v DisplayName /d '자르보 데모 게임' /f &&
    quiet wine reg add "$uninstall_key" /v GameURLIcon /d 'C:\Games\ZarvoDemoGame.url' /f &&
    quiet wine reg add "$uninstall_key" /v UninstallString /d "\"$install_dir\\ZVUninst18.exe\" UNINSTALL=Zarvo,$game" /f
}
check "installed $game_dir (4 files and a shortcut) with its keys" game_keys
wine "$install_dir\\ZVUninst18.exe" "UNINSTALL=Zarvo,$game" >"$work/uninstaller.log" 2>&1 </dev/null &
uninstaller_pid=$!
if lines=$(wait_window '#32770' "$confirm_title" 30000); then
  pass "the uninstaller asks before it deletes"
  shot demo-4-uninstall-confirm "$(geometry_of <<<"$lines")"
  sleep "$linger"
  ui press --class '#32770' --title "$confirm_title" --button yes >/dev/null
else
  fail "the uninstaller did not ask"
fi
if lines=$(wait_window '#32770' '게임이 삭제 되었습니다.' 60000); then
  pass "the uninstaller reports completion"
  shot demo-4-uninstall-done "$(geometry_of <<<"$lines")"
  shot demo-4-uninstall-window "$(ui read --class ZarvoUninstaller --timeout 5000 | geometry_of)"
  sleep "$linger"
  ui press --class '#32770' --title '게임이 삭제 되었습니다.' --button ok >/dev/null
else
  fail "no completion message"
fi
if wait_for "$uninstaller_pid" 30; then pass "the uninstaller ended with 0"; else fail "the uninstaller failed"; fi
uninstaller_pid=
check "the game folder is gone" test ! -e "$game_unix"
check "the shortcut is gone" test ! -e "$shortcut_unix"
key_gone() { ! wine reg query "$1" >/dev/null 2>&1; }
check "the game's key is gone" key_gone "$game_key"
check "the uninstall entry is gone" key_gone "$uninstall_key"
step_done

finish
