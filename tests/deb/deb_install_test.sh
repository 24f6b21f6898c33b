#!/usr/bin/env bash
# Installs the Debian package for real, on a copy-on-write view of this
# machine in a mount namespace of its own, so that the machine itself is
# never touched: dpkg installs it there together with a vendor's firmware
# package (the demo's), the installed zeltar-updater-cli updates a simulated
# mouse from its own program folder, the installed zeltar-updater shows its
# skinned screen, and purging both packages must leave nothing behind but
# dpkg's own records.
#   deb_install_test.sh PACKAGE.deb DEMO_DIR
# Exit status 77 (skipped) without root or mount namespaces.
set -uo pipefail
deb=$(realpath "$1")
demo=$(realpath "$2")

if [[ $(id -u) -ne 0 ]] || ! unshare --mount true 2>/dev/null; then
  echo "SKIPPED: needs root and mount namespaces (unshare)"
  exit 77
fi
[[ -f $deb ]] || { echo "FAILED: no package at $deb"; exit 1; }

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The vendor's firmware package: config.ini and the package file in the
# updater's program folder.
vendor=$work/vendor
mkdir -p "$vendor/DEBIAN" "$vendor/usr/lib/zeltar-updater"
cp "$demo/config.ini" "$demo"/*.bin "$vendor/usr/lib/zeltar-updater/"
cat >"$vendor/DEBIAN/control" <<CONTROL
Package: zeltar-firmware-demo
Version: 3.08
Architecture: all
Maintainer: test <test@example.invalid>
Depends: zeltar-updater
Description: demo firmware for the ZELTAR updater (test only)
CONTROL
dpkg-deb --root-owner-group --build "$vendor" "$work/firmware.deb" >/dev/null || exit 1
cp "$deb" "$work/updater.deb"
cp "$demo/r500-3.07.ini" "$work/mouse.ini"

# The window is looked at when a display server is there to show it.
display=
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
  [[ -s $work/display ]] && display=:$(tr -d '\n' <"$work/display")
fi

mkdir -p "$work/upper" "$work/scratch" "$work/root"
DISPLAY_FOR_TEST=$display unshare --mount --fork bash -s "$work" <<'INSIDE'
set -uo pipefail
work=$1
root=$work/root
fail() { echo "FAILED: $*"; exit 1; }
mount --make-rprivate /
mount -t overlay overlay -o "lowerdir=/,upperdir=$work/upper,workdir=$work/scratch" "$root" || fail "no overlay mount"
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
mount -t tmpfs tmpfs "$root/tmp"
mount -t tmpfs tmpfs "$root/run"
# The display's socket, for the installed window.
mkdir -p "$root/tmp/.X11-unix"
[[ -d /tmp/.X11-unix ]] && mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
cp "$work/updater.deb" "$work/firmware.deb" "$work/mouse.ini" "$root/tmp/"
# The caches too stay in the run's own /tmp (the window's GL driver would keep its shader cache in root's home).
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/tmp XDG_STATE_HOME=/tmp/state XDG_CACHE_HOME=/tmp/cache "$@"; }

in_root dpkg -i /tmp/updater.deb /tmp/firmware.deb || fail "dpkg -i"
out=$(in_root zeltar-updater-cli --simulate /tmp/mouse.ini --yes --virtual-time 2>&1)
status=$?
echo "$out" | tail -5
((status == 0)) || fail "the installed zeltar-updater-cli ended with $status"
grep -q "Mouse firmware: 3.08" <<<"$out" || fail "the mouse did not reach version 3.08"
in_root zeltar-fwpack info "/usr/lib/zeltar-updater/ZELTAR_Firmware_3.08.bin" >/dev/null || fail "zeltar-fwpack info"

if [[ -n $DISPLAY_FOR_TEST ]]; then
  in_root env DISPLAY="$DISPLAY_FOR_TEST" zeltar-updater --simulate /tmp/mouse.ini --time-scale 100 &
  gui=$!
  window=
  for _ in $(seq 100); do
    window=$(DISPLAY=$DISPLAY_FOR_TEST xdotool search --onlyvisible --name '^ZELTAR Firmware Updater$' 2>/dev/null | head -1)
    [[ -n $window ]] && break
    sleep 0.1
  done
  [[ -n $window ]] || { kill "$gui"; fail "the installed zeltar-updater showed no window"; }
  geometry=$(DISPLAY=$DISPLAY_FOR_TEST xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
  # Escape closes it; xdotool may complain that the window went before the key came up.
  DISPLAY=$DISPLAY_FOR_TEST xdotool key --window "$window" Escape 2>/dev/null
  wait "$gui"
  # The skin's screen 05 is 375 by 175: the skin was found where the package put it.
  [[ $geometry == 375x175 ]] || fail "the installed window is $geometry, not the skin's 375x175"
  echo "the installed zeltar-updater showed its skinned window ($geometry)"
fi

in_root dpkg --purge zeltar-firmware-demo zeltar-updater || fail "dpkg --purge"
INSIDE
status=$?
((status == 0)) || exit $status

# What the namespace changed lies in upper/: after the purge only dpkg's
# records and the caches that triggers rebuild may differ from this machine.
leftovers=$(cd "$work/upper" && find . -mindepth 1 \
  \( -path ./var/lib/dpkg -o -path ./var/log -o -path ./var/cache/man -o -path ./var/cache/ldconfig \
     -o -path ./var/cache/app-info -o -path ./var/cache/swcatalog \
     -o -path ./usr/share/icons/hicolor/icon-theme.cache -o -path ./usr/share/applications/mimeinfo.cache \
     -o -path ./tmp -o -path ./run -o -path ./proc -o -path ./dev \) -prune -o -print |
  while read -r path; do
    if [[ -d $work/upper/$path && ! -L $work/upper/$path && -d /$path ]]; then continue; fi
    # A file that a trigger wrote again with the same content (/etc/mailcap) is no trace.
    if [[ -f $work/upper/$path && ! -L $work/upper/$path ]] && cmp -s "$work/upper/$path" "/$path"; then continue; fi
    echo "${path#.}"
  done)
if [[ -n $leftovers ]]; then
  echo "FAILED: purging left these behind:"
  echo "$leftovers"
  exit 1
fi
echo "installed, updated a simulated mouse with the installed programs, purged without a trace"
