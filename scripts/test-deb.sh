#!/usr/bin/env bash
# The Linux package: built (scripts/package-linux.sh), checked with lintian and
# desktop-file-validate, installed with apt-get, a teacher's change to the hints kept when it is
# installed again and when it is removed, "velmor" started on a virtual display with its designed
# caption, then removed and purged, leaving nothing of it behind. Needs root (it installs).
# Usage: scripts/test-deb.sh [build folder]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
say() { echo "test-deb: $*"; }
fail() { echo "test-deb: FAILED: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "run as root (it installs the package)"
for tool in cpack lintian desktop-file-validate xvfb-run xdotool; do
  command -v "$tool" >/dev/null || fail "$tool not found (scripts/setup.sh installs it)"
done

deb=$(bash scripts/package-linux.sh "$build" | tail -1)
[ -f "$deb" ] || fail "no package was made"
say "built $deb"

desktop-file-validate packaging/linux/velmor.desktop || fail "desktop-file-validate"
# Errors fail the stage; warnings are shown.
lintian --tag-display-limit 0 "$deb" | tee "$build/deb/lintian.txt" || true
! grep -q '^E:' "$build/deb/lintian.txt" || fail "lintian reports errors"

apt-get -o DPkg::Lock::Timeout=600 install -y -q "$(realpath "$deb")" >/dev/null ||
  fail "apt-get could not install the package"
trap 'apt-get -o DPkg::Lock::Timeout=600 purge -y -q velmor >/dev/null 2>&1 || true' EXIT
[ "$(readlink -f /usr/bin/velmor)" = /usr/lib/velmor/velmor ] || fail "/usr/bin/velmor is no link to the program"
for f in velmor-console key_ccpp.ini compiler_hints.txt; do
  [ -f "/usr/lib/velmor/$f" ] || fail "/usr/lib/velmor/$f is missing"
done
# A teacher's keyword list and hints are configuration files: kept across upgrades and removal.
for f in key_ccpp.ini compiler_hints.txt; do
  [ "$(readlink -f "/usr/lib/velmor/$f")" = "/etc/velmor/$f" ] || fail "/usr/lib/velmor/$f does not lead to /etc/velmor/$f"
  grep -qx "/etc/velmor/$f" /var/lib/dpkg/info/velmor.conffiles || fail "/etc/velmor/$f is no configuration file"
done
teacher_hint=$(printf 'undeclared here\tПеременная не объявлена: проверьте, как она написана (учитель)')
printf '%s\r\n' "$teacher_hint" >>/etc/velmor/compiler_hints.txt
apt-get -o DPkg::Lock::Timeout=600 -o Dpkg::Options::=--force-confold install --reinstall -y -q \
  "$(realpath "$deb")" >/dev/null || fail "apt-get could not install the package again"
grep -qF "$teacher_hint" /etc/velmor/compiler_hints.txt || fail "installing again replaced the teacher's hints"
for size in 16 32 48 256; do
  [ -f "/usr/share/icons/hicolor/${size}x${size}/apps/velmor.png" ] || fail "no ${size}px icon"
done
grep -q 'text/x-c++src' /usr/share/applications/mimeinfo.cache 2>/dev/null ||
  say "note: no mimeinfo.cache (update-desktop-database not installed)"

# Started as a user would, from the menu's command, on a display of its own.
home=$(mktemp -d)
xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" env HOME="$home" QT_QPA_PLATFORM=xcb bash -c '
  velmor >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 1 100); do
    if xdotool search --onlyvisible --name "^Brenholt$" >/dev/null 2>&1; then kill $pid; exit 0; fi
    sleep 0.2
  done
  kill $pid 2>/dev/null; exit 1' || fail "the installed velmor showed no window captioned Brenholt"
rm -rf "$home"
say "velmor started with its designed caption"

apt-get -o DPkg::Lock::Timeout=600 remove -y -q velmor >/dev/null || fail "apt-get remove failed"
grep -qF "$teacher_hint" /etc/velmor/compiler_hints.txt 2>/dev/null || fail "removing the package took the teacher's hints"
apt-get -o DPkg::Lock::Timeout=600 purge -y -q velmor >/dev/null || fail "apt-get purge failed"
trap - EXIT
[ ! -e /etc/velmor ] || fail "/etc/velmor is left after purging"
for left in /usr/bin/velmor /usr/lib/velmor /usr/share/applications/velmor.desktop \
            /usr/share/icons/hicolor/48x48/apps/velmor.png; do
  [ ! -e "$left" ] || fail "$left is left after removal"
done
say "passed"
