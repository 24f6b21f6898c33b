#!/usr/bin/env bash
# The Debian package's own checks: lintian finds no error, the desktop
# entry and the AppStream metadata validate, and the package holds the
# layout that the programs rely on, with Depends computed from the binaries.
#   deb_checks.sh PACKAGE.deb
# Exit status 77 (skipped) when a checker is missing.
set -uo pipefail
deb=$1

for tool in lintian desktop-file-validate appstreamcli dpkg-deb; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: needs $tool (packages lintian, desktop-file-utils, appstream)"
    exit 77
  fi
done
[[ -f $deb ]] || { echo "FAILED: no package at $deb"; exit 1; }

failed=0
fail() { echo "FAILED: $*"; failed=1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/root"

lintian_out=$(lintian --no-cfg --fail-on error --display-level '>=warning' "$deb" 2>&1)
lintian_status=$?
echo "$lintian_out"
((lintian_status == 0)) || fail "lintian reports errors"

for entry in "$work"/root/usr/share/applications/*.desktop; do
  desktop-file-validate "$entry" || fail "desktop-file-validate: $entry"
done
for metainfo in "$work"/root/usr/share/metainfo/*.metainfo.xml; do
  appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate: $metainfo"
done

# The programs reach their program folder through the links in /usr/bin.
expect_link() {
  local link=$1 target=$2
  [[ $(readlink "$work/root$link") == "$target" ]] || fail "$link does not point at $target"
  [[ -e $work/root$link ]] || fail "$link points nowhere"
}
expect_link /usr/bin/zeltar-updater ../lib/zeltar-updater/zeltar-updater
expect_link /usr/bin/zeltar-updater-cli ../lib/zeltar-updater/zeltar-updater-cli
expect_link /usr/lib/zeltar-updater/ZELTARUpdater_Skins ../../share/zeltar-updater/ZELTARUpdater_Skins
[[ -x $work/root/usr/bin/zeltar-fwpack ]] || fail "no /usr/bin/zeltar-fwpack"
skins=$(find "$work/root/usr/share/zeltar-updater/ZELTARUpdater_Skins" -maxdepth 1 -name '*.bmp' | wc -l)
((skins == 32)) || fail "the skin has $skins images, not 32"
skins_2x=$(find "$work/root/usr/share/zeltar-updater/ZELTARUpdater_Skins/2x" -name '*.bmp' | wc -l)
((skins_2x == 32)) || fail "the skin's 2x set has $skins_2x images, not 32"
for page in zeltar-updater zeltar-updater-cli zeltar-fwpack; do
  [[ -f $work/root/usr/share/man/man1/$page.1.gz ]] || fail "no manual page for $page"
done
[[ -f $work/root/usr/lib/udev/rules.d/70-zeltar-mouse.rules ]] || fail "no udev rule"
icons=$(find "$work/root/usr/share/icons/hicolor" -name '*.png' | wc -l)
((icons >= 4)) || fail "only $icons icon sizes"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libc6 libgtk-4-1 libfontconfig1 libstdc++6; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library"
done

((failed == 0)) && echo "lintian, desktop-file-validate and appstreamcli are clean; the layout holds"
exit $failed
