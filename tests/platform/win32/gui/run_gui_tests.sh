#!/usr/bin/env bash
# GUI tests of the Windows program under Wine: drives the window with
# xdotool, finds it with xdotool and xwininfo, reads its pixels from
# screenshots and its styles and message texts through a small probe.
#
#   run_gui_tests.sh SCENARIO BIN_DIR HELPER_DIR PYTHON SCREENSHOT_DIR
#
# BIN_DIR holds both executables, the skin folder and the example files;
# HELPER_DIR holds zeltar_titled_window.exe (shows a window with a given
# title) and zeltar_window_probe.exe; PYTHON has Pillow. WINEPREFIX and
# DISPLAY name a prepared Wine prefix and a running X server. Every screen
# seen is kept as SCREENSHOT_DIR/screen-NN.png.
#
# Every wait is for a condition, with a deadline; no step relies on a fixed
# pause being long enough.
set -uo pipefail

scenario=$1
bin=$2
helpers=$3
python=$4
shots=$5
here=$(cd "$(dirname "$0")" && pwd)

: "${DISPLAY:?the GUI tests need an X display (Xvfb)}"
: "${WINEPREFIX:?the GUI tests need a prepared Wine prefix}"

main_title='ZELTAR Firmware Updater'
bootloader_title='ZELTAR Firmware Updater Software'
bootloader_text='ZELTAR Firmware Updater Software is trying to find the bootloader device, this may take several minutes'
# The program's own messages carry the window's title.
message_title=$main_title
skins=$bin/ZELTARUpdater_Skins

work=$(mktemp -d "${TMPDIR:-/tmp}/zeltar-gui.XXXXXX")
mkdir -p "$shots"
started=()
# The DPI the window is drawn at: places given in the layouts' pixels
# (96 DPI) are scaled to it, and screens are recognised as drawn at it.
DPI=96
# The Wine prefix of a scenario at another DPI, ended at cleanup.
dpi_prefix=""

fail() {
  echo "FAIL: $*"
  exit 1
}

image() { "$python" "$here/gui_image.py" "$@"; }
probe() { wine "$helpers/zeltar_window_probe.exe" "$1" 2>/dev/null | tr -d '\r'; }

# until_ok SECONDS COMMAND...: runs COMMAND until it succeeds; false when
# SECONDS have passed without success.
until_ok() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

running() { kill -0 "$1" 2>/dev/null; }
ended() { ! running "$1"; }
wait_exit() { until_ok "$2" ended "$1"; }

# Ends a program that a test started and waits until it is gone, so that
# the next scenario finds no window and no single-instance mutex of it.
stop() {
  running "$1" || return 0
  kill "$1" 2>/dev/null
  wait_exit "$1" 10 || kill -9 "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}

cleanup() {
  local pid
  for pid in "${started[@]}"; do stop "$pid"; done
  [[ -n "$dpi_prefix" ]] && WINEPREFIX=$dpi_prefix wineserver -k 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The window of process $1 titled exactly $2, if visible now: sets WIN.
window_of() {
  WIN=$(xdotool search --all --onlyvisible --pid "$1" --name "^$2\$" 2>/dev/null | head -1)
  [[ -n "$WIN" ]]
}
find_window() { until_ok "$3" window_of "$1" "$2"; }

# Any visible window titled exactly $1, of whatever process.
any_window() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }

# The window's place and size on the screen: sets X, Y, W, H.
geometry() {
  local info
  info=$(xwininfo -id "$1" 2>/dev/null) || return 1
  X=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
  Y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
  W=$(awk '/Width:/ {print $NF}' <<<"$info")
  H=$(awk '/Height:/ {print $NF}' <<<"$info")
}

# The window's pixels as a PNG file.
shot() {
  geometry "$WIN" || return 1
  import -window root -crop "${W}x${H}+${X}+${Y}" +repage "$1" 2>/dev/null
}

pointer_away() { xdotool mousemove 1 1; }

# A length in the layouts' pixels at DPI, rounded as the window rounds it.
px() { echo $((($1 * DPI + 48) / 96)); }

# Clicks at window coordinates $1,$2 (layout pixels), then takes the pointer
# off the window.
click_at() {
  geometry "$WIN"
  xdotool mousemove $((X + $(px "$1"))) $((Y + $(px "$2"))) click 1
  pointer_away
}

# A program folder of its own: the demo, the skin, the example configuration
# and package, and a simulated mouse described by the remaining arguments
# (profile lines). Sets FOLDER.
make_folder() {
  FOLDER=$work/$1
  shift
  mkdir -p "$FOLDER"
  cp "$bin/ZELTARUpdaterDemo.exe" "$bin/ZELTARUpdater.exe" "$bin/config.ini" "$bin"/ZELTAR_Firmware_*.bin "$FOLDER/"
  cp -r "$skins" "$FOLDER/"
  printf '%s\n' "$@" >"$FOLDER/simulated-mouse.ini"
}

# Starts a Windows program in the background; sets PID. The pointer goes
# off first: a window that appears under it lights up the button there, and
# without a window manager Wine sees no movement outside its own windows
# that would put the button out again.
start() {
  pointer_away
  wine "$@" >/dev/null 2>&1 &
  PID=$!
  started+=("$PID")
}

is_screen() {
  shot "$work/probe.png" && [[ "$(image screen "$work/probe.png" "$skins" --dpi "$DPI")" == "$((10#$1))" ]]
}

# Waits up to $2 seconds for screen $1; keeps it as screen-NN.png. On a
# timeout the last sight is kept as unexpected-NN.png.
wait_screen() {
  if until_ok "$2" is_screen "$1"; then
    cp "$work/probe.png" "$shots/screen-$1.png"
    return 0
  fi
  [[ -e "$work/probe.png" ]] && cp "$work/probe.png" "$shots/unexpected-$1.png"
  return 1
}

skin_file() { echo "$skins/$(cd "$skins" && ls | grep "^$1 .* $2\.bmp$")"; }

probe_shows() { probe "$1" >"$work/probe.txt" && grep -qxF "text $2" "$work/probe.txt"; }

# The message box of process $1 titled $2 shows the text $3; sets WIN.
message_shows() {
  find_window "$1" "$2" 30 && until_ok 5 probe_shows "$2" "$3"
}

# The message box $3 of process $1 titled $2 has gone: closed, or replaced
# by another box (then WIN names the new one).
box_gone() { ! window_of "$1" "$2" || [[ "$WIN" != "$3" ]]; }

# Presses the OK button of the message box WIN of process $1 (centred at
# the foot of the box) and waits until the box has gone.
close_message() {
  local title box=$WIN
  title=$(xdotool getwindowname "$WIN")
  geometry "$WIN"
  xdotool mousemove $((X + W / 2)) $((Y + H - 25)) click 1
  pointer_away
  until_ok 5 box_gone "$1" "$title" "$box"
}

# No updater of an earlier scenario may still hold the screen or the mutex.
until_ok 15 eval '! any_window "$main_title"' || fail "an updater window of an earlier run is still open"

normal_mouse=("[Mouse]" "ModelCode=R500" "BootloaderDelayMs=500" "RebootDelayMs=500")

# The window shows image $2 in region $3 (layout pixels); the shot is kept as $1.
hover_shows() { shot "$1" && image same "$1" "$2" --region "$3" --dpi "$DPI" >/dev/null; }

# The window (WIN at X,Y) stands in the middle of the screen at size $1 x $2,
# give or take a pixel.
centred_at_own_size() {
  local screen_w screen_h dx dy
  read -r screen_w screen_h < <(xdotool getdisplaygeometry)
  dx=$((X - (screen_w - $1) / 2))
  dy=$((Y - (screen_h - $2) / 2))
  ((dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1))
}

# The window titled $1 has child windows whose texts (the names screen
# readers read) are each of the remaining arguments, and no template
# placeholder is left.
labels_named() {
  local title=$1 name
  shift
  probe "$title" >"$work/probe.txt" || return 1
  grep -qE '^text (AP Version|Mouse FWVersion|File FWVersion)$' "$work/probe.txt" && return 1
  for name in "$@"; do
    grep -qxF "text $name" "$work/probe.txt" || return 1
  done
}
moved_to() { geometry "$WIN" && ((X == $1 && Y == $2)); }

# Screen 05 as the skin draws it, hover, dragging, then a whole update:
# screen 10 with a growing bar that ends full, screens 07 and 09 with the
# new version, and Close.
test_update_flow() {
  # The mouse checks the written image for a while (busy answers to the
  # complete command), so that the full bar stands long enough to be seen
  # between the last block and screen 07: 3.6 s of the mouse's time, 1.8 s
  # at twice the speed. At four times the speed a busy machine took its
  # screenshots more slowly than that and missed the full bar.
  make_folder update "${normal_mouse[@]}" "Version=307" "VersionAfterUpdate=308" "[Faults]" "CompleteBusyReads=9"
  start "$FOLDER/ZELTARUpdaterDemo.exe" --time-scale 2
  local demo=$PID
  find_window "$demo" "$main_title" 30 || fail "no updater window"
  wait_screen 05 15 || fail "screen 05 does not show its skin"
  echo "screen 05: the skin's pixels, labels aside"

  geometry "$WIN"
  local skin_size styles
  skin_size=$(identify -format '%wx%h' "$(skin_file 05 Normal)")
  [[ "${W}x${H}" == "$skin_size" ]] || fail "window is ${W}x${H}, its skin $skin_size"
  styles=$(probe "$main_title")
  local style exstyle
  style=$(awk '/^style/ {print $2}' <<<"$styles")
  exstyle=$(awk '/^exstyle/ {print $2}' <<<"$styles")
  [[ -n "$style" ]] || fail "the probe does not find the window"
  # No caption, frame or system menu; a taskbar button.
  (((style & (0x00C00000 | 0x00040000 | 0x00080000 | 0x00800000)) == 0)) || fail "window style $style has a frame"
  ((exstyle & 0x00040000)) || fail "extended style $exstyle lacks WS_EX_APPWINDOW"
  echo "window: caption-less (style $style), ${W}x${H} like its skin"
  centred_at_own_size "$W" "$H" || fail "window at $X,$Y is not centred at its ${W}x${H}"
  echo "window: centred at its own size"
  labels_named "$main_title" "Package 3.08" "Your mouse 3.07" "This package 3.08" "OK" "Cancel" "Close" ||
    fail "the controls' names are not what screen readers need: $(tr '\n' '|' <"$work/probe.txt")"
  echo "screen 05: labels named by caption and value, buttons by caption"

  xdotool mousemove $((X + 283)) $((Y + 162))
  until_ok 5 hover_shows "$shots/screen-05-hover-ok.png" "$(skin_file 05 Hover)" 256,151,55,23 ||
    fail "hovering OK does not show its Hover piece"
  echo "hover: OK shows its Hover piece"

  local x0=$X y0=$Y step
  xdotool mousemove $((X + 40)) $((Y + 150)) mousedown 1
  for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove_relative -- 10 5
    sleep 0.05
  done
  xdotool mouseup 1
  until_ok 5 moved_to $((x0 + 80)) $((y0 + 40)) || fail "dragging moved the window from $x0,$y0 to $X,$Y"
  echo "drag: the window moved by 80,40"

  click_at 283 162
  wait_screen 10 10 || fail "OK does not show screen 10"
  cp "$shots/screen-10.png" "$work/empty-bar.png"

  # Frames of the bar, taken until the screen changes, are read afterwards.
  mkdir -p "$work/frames"
  (
    n=0
    while [[ ! -e "$work/frames/stop" ]]; do
      n=$((n + 1))
      shot "$work/frames/$(printf %05d "$n").png"
    done
  ) &
  local frames=$!
  wait_screen 07 120
  local reached07=$?
  touch "$work/frames/stop"
  wait "$frames"
  ((reached07 == 0)) || fail "screen 07 does not follow the flash"

  local frames_taken=("$work"/frames/*.png) widths=() i fill fills=() last_fill=-1 grew=0 last_frame=""
  mapfile -t widths < <(image fills "$skins" "$work/empty-bar.png" "${frames_taken[@]}")
  for i in "${!frames_taken[@]}"; do
    fill=${widths[$i]:--}
    [[ "$fill" == - ]] && continue
    ((fill >= last_fill)) || fail "the bar shrank from $last_fill to $fill columns"
    if ((fill > last_fill)); then
      grew=$((grew + 1))
      fills+=("$fill")
    fi
    ((fill > 100 && fill < 250)) && cp "${frames_taken[$i]}" "$shots/screen-10-progress.png"
    last_fill=$fill
    last_frame=${frames_taken[$i]}
  done
  echo "bar widths seen: ${fills[*]}"
  ((grew >= 4)) || fail "the bar did not grow"
  ((last_fill >= 330)) || fail "the bar ends at $last_fill columns, not full"
  cp "$last_frame" "$shots/screen-10-full.png"
  echo "bar: grows and ends full"
  echo "screen 07: shown after the flash"

  wait_screen 09 30 || fail "screen 09 does not follow screen 07"
  # The new version (the package's, 3.08) appears once the mouse is back.
  new_version_shown() {
    shot "$shots/screen-09.png" &&
      image text "$shots/screen-09.png" 171,77,30,11 "$shots/screen-05.png" 218,77,24,11
  }
  until_ok 20 new_version_shown || fail "screen 09 does not show the new version"
  labels_named "$main_title" "Your mouse 3.08" || fail "screen 09's label is not named with the new version"
  image text "$shots/screen-09.png" 171,77,30,11 "$shots/screen-05.png" 111,77,26,11 &&
    fail "screen 09 still shows the old version"
  echo "screen 09: shows the new version"

  click_at 361 11
  wait_exit "$demo" 15 || fail "Close does not end the program"
  echo "close: the program ended"
}

# The screens that the start-up check chooses, each from its own mouse:
# expected screen | folder | profile lines.
test_start_screens() {
  local case name profile expected
  local cases=(
    "01|no-config|[Mouse]"
    "03|same|[Mouse]|ModelCode=R500|Version=308"
    "04|newer|[Mouse]|ModelCode=R500|Version=309"
    "06|no-version|[Mouse]|ModelCode=R500|Version=307|[Faults]|VersionStatus=2"
    "11|other-program|[Mouse]|ModelCode=R500|Version=307"
    "02|no-mouse|[Mouse]|Present=0"
  )
  for case in "${cases[@]}"; do
    IFS='|' read -r expected name profile <<<"$case"
    IFS='|' read -r -a profile <<<"${case#*|*|}"
    make_folder "$name" "${profile[@]}"
    [[ "$name" == no-config ]] && rm "$FOLDER/config.ini"
    local other=""
    if [[ "$name" == other-program ]]; then
      start "$helpers/zeltar_titled_window.exe" "ZELTAR Software"
      other=$PID
      find_window "$other" "ZELTAR Software" 20 || fail "the stand-in window did not appear"
    fi
    start "$FOLDER/ZELTARUpdaterDemo.exe" --time-scale 100
    local demo=$PID
    if [[ "$name" == no-mouse ]]; then
      message_shows "$demo" "$bootloader_title" "$bootloader_text" || fail "no bootloader message without a mouse"
      close_message "$demo" || fail "the bootloader message does not close"
    fi
    find_window "$demo" "$main_title" 60 || fail "no updater window for $name"
    if [[ "$expected" == 01 ]]; then
      # Screen 01 says on its strip which file was refused and why.
      until_ok 20 notice_shows 01 || fail "$name: screen 01 with its notice does not show"
      cp "$work/probe.png" "$shots/screen-01.png"
    else
      wait_screen "$expected" 20 || fail "$name: screen $expected does not show"
    fi
    echo "$name: screen $expected"
    if [[ "$expected" == 11 ]]; then
      click_at 345 162  # screen 11 has OK only
    else
      click_at 361 11
    fi
    wait_exit "$demo" 15 || fail "$name: the program does not end"
    [[ -n "$other" ]] && stop "$other"
  done
}

# A button lit under the pointer goes dark when the pointer jumps out of the
# window. Close pressed while the update runs (on screen 07, or 09 if 07 has
# gone by then) is answered at once with a notice, above the footer's warning
# on 07, in the footer on 09 and 06. The notice stays while screen 09 checks
# the mouse, whose label shows no version meanwhile (this mouse never comes
# back), and on screen 06, where the update ends; the window then closes by
# itself. The waits run at full
# length, so that each of these states lasts seconds.
notice_shows() {
  local number
  shot "$work/probe.png" || return 1
  number=$(image screen "$work/probe.png" "$skins" --notice --dpi "$DPI")
  local wanted
  for wanted in "$@"; do
    [[ "$number" == "$((10#$wanted))" ]] && return 0
  done
  return 1
}

test_close_while_writing() {
  make_folder closing "[Mouse]" "ModelCode=R500" "Version=307" "BootloaderDelayMs=500" "RebootDelayMs=-1"
  start "$FOLDER/ZELTARUpdaterDemo.exe"
  local demo=$PID
  find_window "$demo" "$main_title" 30 || fail "no updater window"
  wait_screen 05 15 || fail "screen 05 does not show its skin"
  geometry "$WIN"
  xdotool mousemove $((X + 283)) $((Y + 162))
  until_ok 5 hover_shows "$work/lit.png" "$(skin_file 05 Hover)" 256,151,55,23 || fail "hovering OK does not light it"
  pointer_away
  until_ok 5 hover_shows "$work/unlit.png" "$(skin_file 05 Normal)" 256,151,55,23 ||
    fail "OK stays lit after the pointer jumped out of the window"
  echo "hover: OK goes dark when the pointer leaves the window at once"
  click_at 283 162
  wait_screen 10 10 || fail "OK does not show screen 10"
  wait_screen 07 60 || fail "screen 07 does not follow the flash"
  click_at 361 11
  until_ok 5 notice_shows 07 09 || fail "Close during the update shows no notice"
  cp "$work/probe.png" "$shots/closing-notice.png"
  echo "Close during the update answered with the notice"
  until_ok 20 notice_shows 09 || fail "screen 09 does not follow with the notice"
  cp "$work/probe.png" "$shots/screen-09-checking.png"
  image same "$shots/screen-09-checking.png" "$(skin_file 09 Normal)" --region 171,77,30,11 >/dev/null ||
    fail "screen 09 shows a version before the mouse was read"
  echo "screen 09: no version while the mouse is checked"
  until_ok 30 notice_shows 06 || fail "screen 06 does not end the update with the notice"
  cp "$work/probe.png" "$shots/screen-06-closing.png"
  echo "screen 06: the result stays with the notice"
  wait_exit "$demo" 20 || fail "the program does not end after showing the result"
  echo "close: the program ended by itself after the result"
}

# The session may end before the update and after it, but not while the
# mouse is written: the window refuses WM_QUERYENDSESSION from the
# enter-bootloader request until the write has ended.
end_session_answer() {
  wine "$helpers/zeltar_window_probe.exe" --query-end-session "$main_title" 2>/dev/null | tr -d '\r'
}
end_session_is() { [[ "$(end_session_answer)" == "endsession $1" ]]; }

test_end_session_while_writing() {
  make_folder ending "[Mouse]" "ModelCode=R500" "Version=307" "VersionAfterUpdate=308" "BootloaderDelayMs=500" "RebootDelayMs=500"
  start "$FOLDER/ZELTARUpdaterDemo.exe" --time-scale 4
  local demo=$PID
  find_window "$demo" "$main_title" 30 || fail "no updater window"
  wait_screen 05 15 || fail "screen 05 does not show its skin"
  end_session_is 1 || fail "before the update the session may not end: $(end_session_answer)"
  echo "end of session: accepted on screen 05"
  click_at 283 162
  wait_screen 10 10 || fail "OK does not show screen 10"
  until_ok 5 end_session_is 0 || fail "while the mouse is written the session may end: $(end_session_answer)"
  echo "end of session: refused while the mouse is written"
  wait_screen 09 90 || fail "screen 09 does not follow the flash"
  end_session_is 1 || fail "after the update the session may not end: $(end_session_answer)"
  echo "end of session: accepted again on screen 09"
  click_at 361 11
  wait_exit "$demo" 15 || fail "Close does not end the program"
}

# Screen 09's notice in shot $1 stands whole in its strip beside OK: every
# line inside the strip, none cut off, and the strip stays off the button.
notice_whole() {
  image whole "$1" 0,144,312,31 --clear "$(button_region 09 OK)" --dpi "$DPI" >"$work/whole.txt" ||
    { cat "$work/whole.txt"; return 1; }
}

# A mouse back on its old version after the update: screen 09 says so at
# once on its notice strip in the footer, beside OK.
test_unconfirmed() {
  make_folder unconfirmed "${normal_mouse[@]}" "Version=307" "VersionAfterUpdate=307"
  start "$FOLDER/ZELTARUpdaterDemo.exe" --time-scale 4
  local demo=$PID
  find_window "$demo" "$main_title" 30 || fail "no updater window"
  wait_screen 05 15 || fail "screen 05 does not show its skin"
  click_at 283 162
  wait_screen 10 10 || fail "OK does not show screen 10"
  until_ok 60 notice_shows 09 || fail "screen 09 does not say that the mouse reports its old version"
  cp "$work/probe.png" "$shots/screen-09-unconfirmed.png"
  notice_whole "$shots/screen-09-unconfirmed.png" || fail "screen 09's notice is not whole"
  echo "screen 09: the notice says the mouse reports its old version, whole, beside OK"
  click_at 345 162
  wait_exit "$demo" 20 || fail "OK on screen 09 does not end the program"
}

# The updater's window titled $1 is the foreground window, or owns it.
in_front() { probe "$1" | grep -qxF "foreground 1"; }

# Without a mouse, once the bootloader message is closed, the window waits on
# screen 02 with a notice while the long search goes on (a tenth of its
# 301 s here); each way of closing it ends the program at once, with screen
# 02's status, and its trace holds the search cut short, the waiting screen
# and the exit: way | the xdotool command that closes.
test_search_waiting() {
  local cases=("close corner|click" "Escape|key Escape" "Alt+F4|key alt+F4")
  local case way command file demo code
  for case in "${cases[@]}"; do
    IFS='|' read -r way command <<<"$case"
    make_folder "waiting-${way//[^A-Za-z0-9]/}" "[Mouse]" "Present=0"
    file=$(winepath -w "$FOLDER/trace.jsonl" 2>/dev/null)
    start "$FOLDER/ZELTARUpdaterDemo.exe" --time-scale 10 --trace "$file"
    demo=$PID
    message_shows "$demo" "$bootloader_title" "$bootloader_text" || fail "$way: no bootloader message"
    close_message "$demo" || fail "$way: the bootloader message does not close"
    find_window "$demo" "$main_title" 5 || fail "$way: no window while the search goes on"
    until_ok 10 notice_shows 02 || fail "$way: the window does not wait on screen 02 with its notice"
    cp "$work/probe.png" "$shots/screen-02-waiting.png"
    in_front "$main_title" || fail "$way: the waiting window is not in front"
    if [[ "$command" == click ]]; then
      click_at 361 11
    else
      xdotool $command
    fi
    wait_exit "$demo" 3 || fail "$way: the program goes on searching"
    wait "$demo"
    code=$?
    ((code == 0)) || fail "$way: the program ended with $code, not screen 02's 0"
    "$python" - "$FOLDER/trace.jsonl" <<'PYTHON' || fail "$way: the trace does not hold the search cut short"
import json, sys
events = [json.loads(line) for line in open(sys.argv[1], encoding="utf-8")]
screens = [e["screen"] for e in events if e["event"] == "screen"]
assert screens == ["02"], screens
searches = sum(1 for e in events if e["event"] == "find" and e["pid"] == "0x1315")
assert 2 < searches < 2 + 301, "%d bootloader searches" % searches
# Closed during a wait: that wait was the run's last.
assert [e["event"] for e in events[-3:-1]] == ["find", "wait"], events[-3:]
assert events[-1]["event"] == "exit" and events[-1]["code"] == 0, events[-1]
PYTHON
    echo "$way: the window waited on screen 02 with its notice, in front; closing ended it at once, status 0"
  done
}

# The mouse turns up in its bootloader while the window waits: the window
# goes on as it would have without the wait, flashing at once, and the
# update completes.
test_bootloader_arrives() {
  make_folder arriving "[Mouse]" "Mode=bootloader" "PlugInDelayMs=120000" "VersionAfterUpdate=308" \
    "BootloaderDelayMs=500" "RebootDelayMs=500"
  start "$FOLDER/ZELTARUpdaterDemo.exe" --time-scale 10
  local demo=$PID
  message_shows "$demo" "$bootloader_title" "$bootloader_text" || fail "no bootloader message"
  close_message "$demo" || fail "the bootloader message does not close"
  find_window "$demo" "$main_title" 5 || fail "no window while the search goes on"
  until_ok 10 notice_shows 02 || fail "the window does not wait on screen 02 with its notice"
  echo "waiting on screen 02 with the notice"
  wait_screen 10 30 || fail "the mouse in its bootloader is not flashed when it turns up"
  echo "screen 10: the mouse turned up in its bootloader and is flashed at once"
  wait_screen 09 120 || fail "screen 09 does not follow the flash"
  until_ok 20 probe_shows "$main_title" "Your mouse 3.08" || fail "screen 09 does not show the new version"
  echo "screen 09: the update completed"
  click_at 361 11
  wait_exit "$demo" 15 || fail "Close does not end the program"
}

# A mouse plugged in in its normal mode while the window waits on screen 02
# is noticed: the run goes on to the offer, screen 05, as if it had been
# there at first. All through the run (the check with its searches and the
# bootloader message, the waiting screen, the offer, the write and the
# check after it) the window answers a probe's WM_NULL within 50 ms.
test_responsive() {
  make_folder plugged "${normal_mouse[@]}" "Version=307" "VersionAfterUpdate=308" "PlugInDelayMs=120000"
  start "$FOLDER/ZELTARUpdaterDemo.exe" --time-scale 10
  local demo=$PID
  wine "$helpers/zeltar_window_probe.exe" --ping "$main_title" >"$work/ping.txt" 2>&1 &
  local pinger=$!
  started+=("$pinger")
  message_shows "$demo" "$bootloader_title" "$bootloader_text" || fail "no bootloader message"
  close_message "$demo" || fail "the bootloader message does not close"
  find_window "$demo" "$main_title" 5 || fail "no window while the search goes on"
  until_ok 10 notice_shows 02 || fail "the window does not wait on screen 02 with its notice"
  echo "waiting on screen 02 with the notice"
  wait_screen 05 30 || fail "the mouse plugged in in its normal mode does not bring the offer"
  echo "screen 05: the mouse plugged in in its normal mode is offered the update"
  click_at 283 162
  wait_screen 10 10 || fail "OK does not show screen 10"
  wait_screen 09 120 || fail "screen 09 does not follow the write"
  until_ok 20 probe_shows "$main_title" "Your mouse 3.08" || fail "screen 09 does not show the new version"
  click_at 361 11
  wait_exit "$demo" 15 || fail "Close does not end the program"
  wait "$pinger"
  local pinged=$?
  tr -d '\r' <"$work/ping.txt"
  ((pinged == 0)) || fail "the window did not answer within 50 ms every time"
  echo "responsive: every ping answered within 50 ms"
}

# A second copy of the product ends at once, without a window of its own,
# and brings the first copy's window to the front; the demo beside them
# runs, as the simulated mouse is no shared device. The first copy, with no
# mouse on Wine's bus, holds the lock once its bootloader message shows, and
# then waits on screen 02 while its search goes on.
test_second_instance() {
  make_folder second "${normal_mouse[@]}" "Version=307"
  start "$FOLDER/ZELTARUpdater.exe"
  local first=$PID
  message_shows "$first" "$bootloader_title" "$bootloader_text" || fail "the first copy shows no bootloader message"
  close_message "$first" || fail "the bootloader message does not close"
  find_window "$first" "$main_title" 5 || fail "the first copy shows no window while its search goes on"
  until_ok 10 notice_shows 02 || fail "the first copy does not wait on screen 02 with its notice"
  local waiting=$WIN
  start "$helpers/zeltar_titled_window.exe" "Another program"
  local other=$PID
  find_window "$other" "Another program" 20 || fail "the stand-in window did not appear"
  until_ok 5 eval '! in_front "$main_title"' || fail "another program's window does not come to the front"
  start "$FOLDER/ZELTARUpdater.exe"
  local second=$PID
  # Any window the second copy shows while it lives would be seen here.
  second_quiet() {
    xdotool search --all --onlyvisible --pid "$second" --name '.*' >/dev/null 2>&1 && fail "the second copy shows a window"
    ended "$second"
  }
  until_ok 10 second_quiet || fail "the second copy keeps running"
  running "$first" || fail "the first copy ended"
  until_ok 5 in_front "$main_title" || fail "the second copy does not bring the first one's window to the front"
  echo "second instance: ended at once without a window, the first one's waiting window in front"
  start "$FOLDER/ZELTARUpdaterDemo.exe" --time-scale 100
  local demo=$PID
  find_window "$demo" "$main_title" 30 || fail "the demo does not run beside the product"
  echo "the demo runs beside the product"
  stop "$demo"
  stop "$other"
  WIN=$waiting
  click_at 361 11
  wait_exit "$first" 5 || fail "Close does not end the first copy during its search"
  echo "close: the first copy ended during its search"
}

# The refusals that every updater program shares, through the real
# programs: a message box that says why, and the exit status.
# program | exit status | first line of the message | arguments...
test_refusals() {
  make_folder refusals "${normal_mouse[@]}" "Version=308"
  local config unwritable
  config=$(winepath -w "$FOLDER/config.ini" 2>/dev/null)
  unwritable=$(winepath -w "$work/no-such-folder/trace.jsonl" 2>/dev/null)
  local cases=(
    "ZELTARUpdater.exe|64|the program folder $config is not a folder|--program-folder|$config"
    "ZELTARUpdaterDemo.exe|64|the program folder $config is not a folder|--program-folder|$config"
    "ZELTARUpdater.exe|64|unknown option --simulate|--simulate|mouse.ini"
    "ZELTARUpdaterDemo.exe|1|cannot write the trace file $unwritable|--trace|$unwritable"
  )
  local case fields program status text arguments code
  for case in "${cases[@]}"; do
    IFS='|' read -r -a fields <<<"$case"
    program=${fields[0]} status=${fields[1]} text=${fields[2]}
    arguments=("${fields[@]:3}")
    start "$FOLDER/$program" "${arguments[@]}"
    message_shows "$PID" "$message_title" "$text" || fail "$program ${arguments[*]}: no message \"$text\""
    close_message "$PID" || fail "$program: the message does not close"
    wait_exit "$PID" 15 || fail "$program: the program does not end after the message"
    wait "$PID"
    code=$?
    ((code == status)) || fail "$program ${arguments[*]} ended with $code, not $status"
    echo "$program ${arguments[*]}: \"$text\", status $code"
  done
}

# The demo traces its run with --trace FILE, and with ZELTAR_TRACE=FILE in
# the environment, as the terminal front end does: the screens shown and
# the exit status last. A ZELTAR_TRACE that names a file that cannot be
# written shows no message: the run goes on without a trace.
test_trace() {
  make_folder trace "${normal_mouse[@]}" "Version=308"
  local how file code
  for how in option environment unwritable; do
    file=$(winepath -w "$work/$how.jsonl" 2>/dev/null)
    if [[ "$how" == option ]]; then
      start "$FOLDER/ZELTARUpdaterDemo.exe" --time-scale 100 --trace "$file"
    elif [[ "$how" == environment ]]; then
      ZELTAR_TRACE=$file start "$FOLDER/ZELTARUpdaterDemo.exe" --time-scale 100
    else
      ZELTAR_TRACE=$(winepath -w "$work/no-such-folder/$how.jsonl" 2>/dev/null) \
        start "$FOLDER/ZELTARUpdaterDemo.exe" --time-scale 100
    fi
    local demo=$PID
    find_window "$demo" "$main_title" 30 || fail "$how: no updater window"
    wait_screen 03 20 || fail "$how: screen 03 does not show"
    click_at 361 11
    wait_exit "$demo" 15 || fail "$how: Close does not end the program"
    if [[ "$how" == unwritable ]]; then
      wait "$demo"
      code=$?
      ((code == 0)) || fail "$how: the run ended with $code, not 0"
      [[ ! -e "$work/no-such-folder" ]] || fail "$how: a folder was made for the trace"
      echo "$how: the run went on to screen 03 and status 0 without a trace"
      continue
    fi
    "$python" - "$work/$how.jsonl" <<'PYTHON' || fail "$how: the trace does not hold the run"
import json, sys
events = [json.loads(line) for line in open(sys.argv[1], encoding="utf-8")]
screens = [e["screen"] for e in events if e["event"] == "screen"]
assert screens == ["03"], screens
assert any(e["event"] == "get_feature" for e in events), "no exchange with the mouse"
assert events[-1]["event"] == "exit" and events[-1]["code"] == 0, events[-1]
PYTHON
    echo "$how: the trace holds screen 03, the mouse's answers and the exit"
  done
}

# The places of the buttons (layout pixels) by screen and name, where the
# focus ring is looked for.
button_region() {
  case "$1 $2" in
    "04 OK" | "05 OK") echo 256,151,55,23 ;;
    "04 Cancel" | "05 Cancel") echo 318,151,55,23 ;;
    "09 OK") echo 316,149,58,26 ;;
    *" Close") echo 348,0,27,23 ;;
    *) return 1 ;;
  esac
}

# The button with the keyboard's focus, by its name; sets FOCUSED.
focused_button() {
  FOCUSED=$(probe "$main_title" | awk '/^focus / {sub(/^focus /, ""); print}')
  [[ -n "$FOCUSED" ]]
}

# On screen $1 the focused button (FOCUSED) shows the focus ring, at least
# 3:1 against its face; the shot is kept as $2.
ring_shows() {
  local region
  focused_button || return 1
  region=$(button_region "$1" "$FOCUSED") || return 1
  shot "$2" && image ring "$2" "$(skin_file "$1" Normal)" "$region" --dpi "$DPI" >"$work/ring.txt"
}

# The trace $1 holds an enter-bootloader request (report 0x60 or 0x50,
# command 0x3A) exactly when $2 is "yes", and ends with the exit.
trace_writes() {
  "$python" - "$1" "$2" <<'PYTHON'
import json, sys
events = [json.loads(line) for line in open(sys.argv[1], encoding="utf-8")]
requests = [e for e in events if e["event"] == "set_feature" and e["data"][:4].lower() in ("603a", "503a")]
assert bool(requests) == (sys.argv[2] == "yes"), "%d enter-bootloader requests" % len(requests)
assert events[-1]["event"] == "exit", events[-1]
PYTHON
}

# The trace $1 holds screen $2 (with the focus ring shown since an earlier
# key, a screenshot no longer matches the skin's image of the screen).
trace_screen() {
  [[ -f "$1" ]] && grep -q "\"event\":\"screen\",\"screen\":\"$2\"" "$1"
}

# Starts the demo on a mouse described by the profile lines, traced;
# waits for screen $1. Sets DEMO and TRACE.
start_traced_on() {
  local screen=$1 name=$2
  shift 2
  make_folder "$name" "$@"
  TRACE=$FOLDER/trace.jsonl
  start "$FOLDER/ZELTARUpdaterDemo.exe" --time-scale 4 --trace "$(winepath -w "$TRACE" 2>/dev/null)"
  DEMO=$PID
  find_window "$DEMO" "$main_title" 30 || fail "$name: no updater window"
  wait_screen "$screen" 15 || fail "$name: screen $screen does not show"
}

# An update with the keyboard only: on screen 05 Shift+Tab brings the focus
# from Cancel, where it starts, to OK with a visible ring, and Space presses
# it; the progress control's position follows the bar; on screen 09 Enter
# presses OK, where the focus starts there, and the program ends.
test_keyboard_update() {
  start_traced_on 05 keyboard "${normal_mouse[@]}" "Version=307" "VersionAfterUpdate=308"
  focused_button && [[ "$FOCUSED" == Cancel ]] || fail "the focus starts on ${FOCUSED:-nothing}, not Cancel"
  image same "$shots/screen-05.png" "$(skin_file 05 Normal)" --region "$(button_region 05 Cancel)" >/dev/null ||
    fail "Cancel shows a focus cue before any key"
  echo "screen 05: the focus starts on Cancel, without a cue"
  xdotool key shift+Tab
  until_ok 5 ring_shows 05 "$shots/keyboard-05-ok.png" || fail "Shift+Tab shows no ring on OK ($FOCUSED: $(cat "$work/ring.txt" 2>/dev/null))"
  [[ "$FOCUSED" == OK ]] || fail "Shift+Tab from Cancel focused $FOCUSED"
  echo "screen 05: Shift+Tab rings OK ($(cat "$work/ring.txt"))"
  xdotool key space
  wait_screen 10 15 || fail "Space on OK does not start the update"
  # What a screen reader reads of the bar: the control's own position.
  until_ok 60 progress_at_least 1 || fail "the progress control's position stays 0 while the bar fills"
  local moving=$POSITION
  until_ok 60 progress_at_least $((moving + 1)) || fail "the progress control's position stays at $moving"
  echo "screen 10: the progress control's position follows the bar ($moving, then $POSITION)"
  until_ok 120 trace_screen "$TRACE" 09 || fail "screen 09 does not follow the update"
  until_ok 20 labels_named "$main_title" "Your mouse 3.08" || fail "screen 09 does not show the new version"
  until_ok 5 ring_shows 09 "$shots/keyboard-09-ok.png" || fail "on screen 09 the focus shows no ring"
  until_ok 5 focused_button && [[ "$FOCUSED" == OK ]] || fail "on screen 09 the focus is on ${FOCUSED:-nothing}, not OK"
  xdotool key Return
  wait_exit "$DEMO" 15 || fail "Enter on screen 09 does not end the program"
  trace_writes "$TRACE" yes || fail "the trace does not hold the one update"
  echo "keyboard: the update ran and the program ended with Shift+Tab, Space and Enter only"
}

# What keys do on the screens that offer a write and on screen 09, checked
# from the trace: no enter-bootloader request unless OK had the focus with
# its ring. Each case: screen | mouse version | keys, a ring being looked for
# after a "ring" | whether the mouse is written.
test_keyboard_safety() {
  local cases=(
    "05|307|space|no"
    "05|307|Return|no"
    "04|309|space|no"
    "04|309|Return|no"
    "05|307|Tab ring Return|no"
    "05|307|Escape|no"
    "04|309|shift+Tab ring Return|yes"
  )
  local case screen version keys writes key n=0
  for case in "${cases[@]}"; do
    IFS='|' read -r screen version keys writes <<<"$case"
    n=$((n + 1))
    start_traced_on "$screen" "safety-$n" "${normal_mouse[@]}" "Version=$version" "VersionAfterUpdate=308"
    for key in $keys; do
      if [[ "$key" == ring ]]; then
        until_ok 5 ring_shows "$screen" "$shots/safety-$n-ring.png" || fail "$keys on $screen: no ring on the focus"
        echo "screen $screen, $keys: the ring on $FOCUSED ($(cat "$work/ring.txt"))"
      else
        xdotool key "$key"
      fi
    done
    if [[ "$writes" == yes ]]; then
      [[ "$FOCUSED" == OK ]] || fail "$keys on $screen focused $FOCUSED, not OK"
      wait_screen 10 15 || fail "$keys on $screen with OK ringed does not start the write"
      until_ok 120 trace_screen "$TRACE" 09 || fail "screen 09 does not follow the write"
      # Screen 09: Tab rings a button, Space presses it, and the program ends.
      xdotool key Tab
      until_ok 5 ring_shows 09 "$shots/safety-$n-09-ring.png" || fail "Tab on 09 rings no button"
      echo "screen 09: Tab rings $FOCUSED ($(cat "$work/ring.txt"))"
      xdotool key space
    fi
    wait_exit "$DEMO" 15 || fail "$keys on $screen does not end the program"
    trace_writes "$TRACE" "$writes" || fail "$keys on $screen: the mouse's writing is not as expected ($writes)"
    echo "screen $screen, $keys: written $writes"
  done
}

# The shown progress control of the updater's window stands at $1 or more; sets POSITION.
progress_at_least() {
  POSITION=$(probe "$main_title" | awk '/^progress / {print $2}')
  [[ -n "$POSITION" ]] && ((POSITION >= $1))
}


# Enter right after the offer shows presses Cancel, where the focus
# starts: the program ends and the mouse is never written.
test_enter_on_offer() {
  start_traced_on 05 enter "${normal_mouse[@]}" "Version=307"
  xdotool key Return
  wait_exit "$DEMO" 15 || fail "Enter does not end the program"
  trace_writes "$TRACE" no || fail "Enter wrote the mouse"
  echo "enter: the offer ended without writing"
}

# A missing skin file: "UI load failed!" and the program ends.
test_missing_skin() {
  make_folder missing-skin "${normal_mouse[@]}" "Version=307"
  rm "$FOLDER/ZELTARUpdater_Skins/05 Update firmware Hover.bmp"
  start "$FOLDER/ZELTARUpdaterDemo.exe"
  local demo=$PID
  message_shows "$demo" "$message_title" "UI load failed!" || fail "no \"UI load failed!\" for the missing skin file"
  geometry "$WIN"
  import -window root -crop "${W}x${H}+${X}+${Y}" +repage "$shots/missing-skin-message.png" 2>/dev/null
  # Each failed cut asks again; the program ends once the messages are closed.
  local deadline=$((SECONDS + 30))
  while running "$demo"; do
    ((SECONDS < deadline)) || fail "the program does not end after the message"
    if window_of "$demo" "$message_title"; then
      close_message "$demo"
    else
      sleep 0.1
    fi
  done
  echo "missing skin file: \"UI load failed!\" shown, program ended"
}

# The window at DPI, in a Wine prefix of this scenario's own: a copy of the
# session's with LogPixels set (Wine 8 takes the system DPI from
# HKCU\Control Panel\Desktop) and a server of its own, since the DPI is read
# as Wine starts. Its screenshots go to a folder of their own.
use_dpi() {
  DPI=$1
  shots=$shots/dpi-$DPI
  mkdir -p "$shots"
  ((DPI == 96)) && return 0
  dpi_prefix=$work/prefix-$DPI
  cp -a "$WINEPREFIX" "$dpi_prefix" || fail "cannot copy the Wine prefix"
  export WINEPREFIX=$dpi_prefix
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$DPI" /f >/dev/null 2>&1 ||
    fail "cannot set LogPixels"
  wineserver -k 2>/dev/null
  wineserver -w
  wineserver -p
  wine rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1
}

# The window (WIN) is $1 x $2 layout pixels at DPI, give or take a pixel.
sized_at_dpi() {
  local want_w want_h
  want_w=$(px "$1") want_h=$(px "$2")
  geometry "$WIN" && ((W >= want_w - 1 && W <= want_w + 1 && H >= want_h - 1 && H <= want_h + 1))
}

# Tells the window that it is now on a monitor of $1 DPI (WM_DPICHANGED).
dpi_changed() {
  [[ "$(wine "$helpers/zeltar_window_probe.exe" --dpi-changed "$1" "$main_title" 2>/dev/null | tr -d '\r')" == "dpichanged 0" ]]
}

# The window at the DPI of its prefix ($1): an update by mouse at the
# buttons' scaled places, screen by screen at the scaled size, ending on
# screen 09 with its notice (the mouse reports its old version); the window
# then told that it moved to monitors of the other DPIs ($2...), laid out
# anew at each, notice included; at the last, Tab lights a button and OK is
# pressed at its new place.
test_dpi() {
  use_dpi "$1"
  shift
  make_folder dpi "${normal_mouse[@]}" "Version=307" "VersionAfterUpdate=307"
  # Half speed: screen 07 stands 3 s, time for a few checks even on a busy machine.
  start "$FOLDER/ZELTARUpdaterDemo.exe" --time-scale 2
  local demo=$PID
  find_window "$demo" "$main_title" 30 || fail "no updater window"
  wait_screen 05 15 || fail "screen 05 is not drawn as at $DPI DPI"
  sized_at_dpi 375 175 || fail "the window is ${W}x${H} at $DPI DPI"
  centred_at_own_size "$W" "$H" || fail "window at $X,$Y is not centred at its ${W}x${H}"
  labels_named "$main_title" "Package 3.08" "Your mouse 3.07" "This package 3.08" "OK" "Cancel" "Close" ||
    fail "the controls' names changed with the DPI: $(tr '\n' '|' <"$work/probe.txt")"
  echo "screen 05 at $DPI DPI: ${W}x${H}, centred, drawn from the skin at that DPI, controls named"
  xdotool mousemove $((X + $(px 283))) $((Y + $(px 162)))
  until_ok 5 hover_shows "$shots/screen-05-hover-ok.png" "$(skin_file 05 Hover)" 256,151,55,23 ||
    fail "hovering OK at its scaled place does not show its Hover piece"
  echo "hover: OK lit at its scaled place"
  click_at 283 162
  wait_screen 10 10 || fail "OK at its scaled place does not start the update"
  wait_screen 07 120 || fail "screen 07 does not follow the flash"
  until_ok 30 notice_shows 09 || fail "screen 09 and its notice are not drawn as at $DPI DPI"
  cp "$work/probe.png" "$shots/screen-09-notice.png"
  notice_whole "$shots/screen-09-notice.png" || fail "screen 09's notice is not whole at $DPI DPI"
  sized_at_dpi 375 175 || fail "on screen 09 the window is ${W}x${H} at $DPI DPI"
  echo "update at $DPI DPI: screens 10, 07, and 09 with its notice, at the scaled size"
  local dpi prefix_dpi=$DPI
  for dpi in "$@"; do
    dpi_changed "$dpi" || fail "the window does not take WM_DPICHANGED"
    DPI=$dpi
    until_ok 5 sized_at_dpi 375 175 || fail "after WM_DPICHANGED to $DPI DPI the window is ${W}x${H}"
    until_ok 5 notice_shows 09 || fail "after WM_DPICHANGED screen 09 and its notice are not drawn as at $DPI DPI"
    cp "$work/probe.png" "$shots/screen-09-moved-to-$DPI.png"
    notice_whole "$shots/screen-09-moved-to-$DPI.png" || fail "after WM_DPICHANGED screen 09's notice is not whole at $DPI DPI"
    echo "WM_DPICHANGED to $DPI DPI: ${W}x${H}, screen 09 and its notice drawn anew"
  done
  xdotool key Tab
  until_ok 5 ring_shows 09 "$shots/screen-09-focus.png" || fail "Tab rings no button on screen 09 at $DPI DPI"
  echo "focus cue: Tab rings $FOCUSED on screen 09 at $DPI DPI ($(cat "$work/ring.txt"))"
  click_at 345 162
  wait_exit "$demo" 15 || fail "OK at its place after the DPI changes does not end the program"
  echo "OK pressed at its place at $DPI DPI: the program ended"
  DPI=$prefix_dpi
}

# A skin folder without the 2x set: the normal images, enlarged.
test_without_detail_set() {
  make_folder no-detail "${normal_mouse[@]}" "Version=307"
  rm -r "$FOLDER/ZELTARUpdater_Skins/2x"
  local all_skins=$skins
  skins=$FOLDER/ZELTARUpdater_Skins
  start "$FOLDER/ZELTARUpdaterDemo.exe"
  local demo=$PID
  find_window "$demo" "$main_title" 30 || fail "no updater window without the 2x set"
  wait_screen 05 15 || fail "without the 2x set screen 05 is not its normal image enlarged"
  cp "$shots/screen-05.png" "$shots/screen-05-without-2x.png"
  sized_at_dpi 375 175 || fail "without the 2x set the window is ${W}x${H} at $DPI DPI"
  click_at 361 11
  wait_exit "$demo" 15 || fail "Close does not end the program"
  skins=$all_skins
  echo "without the 2x set: screen 05 enlarged from the normal images, ${W}x${H}"
}

# The product on Wine's HID devices, none of them the mouse: after the quick
# bootloader search (2 x 1.5 s) it says that it looks for the bootloader.
test_product_without_mouse() {
  make_folder product "[Mouse]"
  local begun=$SECONDS
  start "$FOLDER/ZELTARUpdater.exe"
  local product=$PID
  message_shows "$product" "$bootloader_title" "$bootloader_text" || fail "no bootloader message"
  local took=$((SECONDS - begun))
  ((took >= 3)) || fail "the message came after $took s, before the quick search ended"
  ((took <= 15)) || fail "the message came after $took s, long after the quick search"
  geometry "$WIN"
  import -window root -crop "${W}x${H}+${X}+${Y}" +repage "$shots/product-bootloader-message.png" 2>/dev/null
  echo "product: bootloader message after about $took s"
  stop "$product"
}

case "$scenario" in
  update_flow) test_update_flow ;;
  close_while_writing) test_close_while_writing ;;
  end_session_while_writing) test_end_session_while_writing ;;
  unconfirmed) test_unconfirmed ;;
  start_screens) test_start_screens ;;
  second_instance) test_second_instance ;;
  search_waiting) test_search_waiting ;;
  bootloader_arrives) test_bootloader_arrives ;;
  refusals) test_refusals ;;
  trace) test_trace ;;
  missing_skin) test_missing_skin ;;
  product_without_mouse) test_product_without_mouse ;;
  keyboard_update) test_keyboard_update ;;
  keyboard_safety) test_keyboard_safety ;;
  responsive) test_responsive ;;
  enter_on_offer) test_enter_on_offer ;;
  dpi_96) test_dpi 96 192 144 96 ;;
  dpi_144) test_dpi 144 192; test_start_screens ;;
  dpi_192) test_dpi 192 96; test_start_screens; test_missing_skin; test_without_detail_set ;;
  *) fail "unknown scenario $scenario" ;;
esac
echo "PASS: $scenario"
