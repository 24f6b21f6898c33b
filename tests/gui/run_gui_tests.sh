#!/usr/bin/env bash
# GUI tests of the Windows program under Wine: drives the window with
# xdotool, finds it with xwininfo and reads its pixels from screenshots.
#
#   run_gui_tests.sh SCENARIO BIN_DIR HELPER_EXE PYTHON SCREENSHOT_DIR
#
# BIN_DIR holds both executables, the skin folder and the example files;
# HELPER_EXE shows a window with a given title; PYTHON has Pillow. WINEPREFIX
# and DISPLAY name a prepared Wine prefix and a running X server. Every
# screen seen is kept as SCREENSHOT_DIR/<name>.png.
set -uo pipefail

scenario=$1
bin=$2
helper=$3
python=$4
shots=$5
here=$(cd "$(dirname "$0")" && pwd)

: "${DISPLAY:?the GUI tests need an X display (Xvfb)}"
: "${WINEPREFIX:?the GUI tests need a prepared Wine prefix}"

main_title='^ZELTAR Firmware Updater$'
bootloader_title='^ZELTAR Firmware Updater Software$'
skin_failure_title='^ZELTARUpdater$'
skins=$bin/ZELTARUpdater_Skins

work=$(mktemp -d "${TMPDIR:-/tmp}/zeltar-gui.XXXXXX")
mkdir -p "$shots"
started=()

cleanup() {
  local pid
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

image() { "$python" "$here/gui_image.py" "$@"; }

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

# Starts a Windows program in the background; sets PID.
start() {
  wine "$@" >/dev/null 2>&1 &
  PID=$!
  started+=("$PID")
}

# Waits up to $2 seconds for a visible window whose title matches $1; sets WIN.
find_window() {
  local deadline=$((SECONDS + $2))
  WIN=""
  while ((SECONDS < deadline)); do
    WIN=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
    [[ -n "$WIN" ]] && return 0
    sleep 0.2
  done
  return 1
}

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

click_at() {
  geometry "$WIN"
  xdotool mousemove $((X + $1)) $((Y + $2)) click 1
}

# Waits up to $2 seconds for screen $1; keeps it as screen-NN.png.
wait_screen() {
  local deadline=$((SECONDS + $2)) file=$work/probe.png number
  while ((SECONDS < deadline)); do
    if shot "$file" && number=$(image screen "$file" "$skins") && ((number == 10#$1)); then
      cp "$file" "$shots/screen-$1.png"
      return 0
    fi
    sleep 0.2
  done
  return 1
}

wait_exit() {
  local deadline=$((SECONDS + $2))
  while ((SECONDS < deadline)); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.2
  done
  return 1
}

skin_file() { echo "$skins/$(cd "$skins" && ls | grep "^$1 .* $2\.bmp$")"; }

normal_mouse=("[Mouse]" "ModelCode=R500" "BootloaderDelayMs=500" "RebootDelayMs=500")

# Screen 05 as the skin draws it, hover, dragging, then a whole update:
# screen 10 with a growing bar that ends full, screens 07 and 09 with the
# new version, and Close.
test_update_flow() {
  make_folder update "${normal_mouse[@]}" "Version=307" "VersionAfterUpdate=308"
  start "$FOLDER/ZELTARUpdaterDemo.exe" --time-scale 0.5
  local demo=$PID
  find_window "$main_title" 30 || fail "no updater window"
  pointer_away
  wait_screen 05 15 || fail "screen 05 does not show its skin"

  geometry "$WIN"
  local skin_size
  skin_size=$(identify -format '%wx%h' "$(skin_file 05 Normal)")
  [[ "${W}x${H}" == "$skin_size" ]] || fail "window is ${W}x${H}, its skin $skin_size"
  echo "window: caption-less, ${W}x${H} like its skin"

  xdotool mousemove $((X + 283)) $((Y + 162))
  sleep 0.5
  shot "$shots/screen-05-hover-ok.png"
  image same "$shots/screen-05-hover-ok.png" "$(skin_file 05 Hover)" --region 256,151,55,23 ||
    fail "hovering OK does not show its Hover piece"
  echo "hover: OK shows its Hover piece"

  local x0=$X y0=$Y
  xdotool mousemove $((X + 40)) $((Y + 150)) mousedown 1
  local step
  for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove_relative -- 10 5
    sleep 0.05
  done
  xdotool mouseup 1
  sleep 0.5
  geometry "$WIN"
  ((X == x0 + 80 && Y == y0 + 40)) || fail "dragging moved the window from $x0,$y0 to $X,$Y"
  echo "drag: the window moved by 80,40"

  pointer_away
  click_at 283 162
  pointer_away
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

  local frame fills=() last_fill=-1 fill grew=0
  for frame in "$work"/frames/*.png; do
    [[ "$(image screen "$frame" "$skins")" == 10 ]] || continue
    fill=$(image fill "$frame" "$work/empty-bar.png")
    ((fill >= last_fill)) || fail "the bar shrank from $last_fill to $fill columns"
    ((fill > last_fill)) && grew=$((grew + 1))
    ((fill > 100 && fill < 250)) && cp "$frame" "$shots/screen-10-progress.png"
    last_fill=$fill
    fills+=("$fill")
  done
  echo "bar: ${fills[*]}"
  ((grew >= 4)) || fail "the bar did not grow"
  ((last_fill >= 330)) || fail "the bar ends at $last_fill columns, not full"
  cp "$frame" "$shots/screen-10-full.png" 2>/dev/null
  echo "bar: grows and ends full"

  wait_screen 09 30 || fail "screen 09 does not follow screen 07"
  local deadline=$((SECONDS + 20))
  until image text "$shots/screen-09.png" 171,77,30,11 "$shots/screen-05.png" 218,77,24,11; do
    ((SECONDS < deadline)) || fail "screen 09 does not show the new version"
    sleep 0.5
    shot "$shots/screen-09.png"
  done
  image text "$shots/screen-09.png" 171,77,30,11 "$shots/screen-05.png" 111,77,26,11 &&
    fail "screen 09 still shows the old version"
  echo "screen 09: shows the new version"

  click_at 361 11
  wait_exit "$demo" 15 || fail "Close does not end the program"
  echo "close: the program ended"
}

# The screens that the start-up check chooses, each from its own mouse.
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
      start "$helper" "ZELTAR Software"
      other=$PID
      find_window '^ZELTAR Software$' 20 || fail "the stand-in window did not appear"
    fi
    start "$FOLDER/ZELTARUpdaterDemo.exe" --time-scale 0.01
    local demo=$PID
    if [[ "$name" == no-mouse ]]; then
      find_window "$bootloader_title" 30 || fail "no bootloader message without a mouse"
      xdotool key --window "$WIN" Return
      sleep 0.5
      if xdotool search --onlyvisible --name "$bootloader_title" >/dev/null 2>&1; then
        geometry "$WIN"
        xdotool mousemove $((X + W / 2)) $((Y + H - 20)) click 1
      fi
    fi
    find_window "$main_title" 60 || fail "no updater window for $name"
    pointer_away
    wait_screen "$expected" 20 || fail "$name: screen $expected does not show"
    echo "$name: screen $expected"
    if [[ "$expected" == 11 ]]; then
      click_at 345 162  # screen 11 has OK only
    else
      click_at 361 11
    fi
    wait_exit "$demo" 15 || fail "$name: the program does not end"
    [[ -n "$other" ]] && kill "$other" 2>/dev/null
  done
}

# A second copy ends at once, without a window, and leaves the first alone.
test_second_instance() {
  make_folder second "${normal_mouse[@]}" "Version=307"
  start "$FOLDER/ZELTARUpdaterDemo.exe"
  local first=$PID
  find_window "$main_title" 30 || fail "no updater window"
  start "$FOLDER/ZELTARUpdaterDemo.exe"
  wait_exit "$PID" 15 || fail "the second copy keeps running"
  local windows
  windows=$(xdotool search --onlyvisible --name "$main_title" | wc -l)
  ((windows == 1)) || fail "$windows updater windows"
  kill -0 "$first" 2>/dev/null || fail "the first copy ended"
  echo "second instance: ended at once without a window"
  click_at 361 11
  wait_exit "$first" 15 || fail "Close does not end the program"
}

# A missing skin file: "UI load failed!" and the program ends.
test_missing_skin() {
  make_folder missing-skin "${normal_mouse[@]}" "Version=307"
  rm "$FOLDER/ZELTARUpdater_Skins/05 Update firmware Hover.bmp"
  start "$FOLDER/ZELTARUpdaterDemo.exe"
  local demo=$PID
  find_window "$skin_failure_title" 30 || fail "no message for the missing skin file"
  geometry "$WIN"
  import -window root -crop "${W}x${H}+${X}+${Y}" +repage "$shots/missing-skin-message.png" 2>/dev/null
  xdotool key --window "$WIN" Return
  sleep 0.5
  if xdotool search --onlyvisible --name "$skin_failure_title" >/dev/null 2>&1; then
    xdotool mousemove $((X + W / 2)) $((Y + H - 20)) click 1
  fi
  # Each failed cut asks again; the program ends once the messages are closed.
  local deadline=$((SECONDS + 30))
  while kill -0 "$demo" 2>/dev/null; do
    ((SECONDS < deadline)) || fail "the program does not end after the message"
    if find_window "$skin_failure_title" 1; then
      geometry "$WIN"
      xdotool mousemove $((X + W / 2)) $((Y + H - 20)) click 1
    fi
  done
  echo "missing skin file: message shown, program ended"
}

# The product on Wine's HID devices, none of them the mouse: after the quick
# bootloader search (2 x 1.5 s) it says that it looks for the bootloader.
test_product_without_mouse() {
  make_folder product "[Mouse]"
  local begun=$SECONDS
  start "$FOLDER/ZELTARUpdater.exe"
  local product=$PID
  find_window "$bootloader_title" 40 || fail "no bootloader message"
  local took=$((SECONDS - begun))
  ((took >= 3)) || fail "the message came after $took s, before the quick search ended"
  geometry "$WIN"
  import -window root -crop "${W}x${H}+${X}+${Y}" +repage "$shots/product-bootloader-message.png" 2>/dev/null
  echo "product: bootloader message after about $took s"
  kill "$product"
}

case "$scenario" in
  update_flow) test_update_flow ;;
  start_screens) test_start_screens ;;
  second_instance) test_second_instance ;;
  missing_skin) test_missing_skin ;;
  product_without_mouse) test_product_without_mouse ;;
  *) fail "unknown scenario $scenario" ;;
esac
echo "PASS: $scenario"
