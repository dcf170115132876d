#!/usr/bin/env bash
# The Windows installer and the portable zip under Wine, on a virtual X display: the installer made
# by scripts/package-windows.sh installs silently for all users into a folder with blanks and
# Cyrillic letters, registers its uninstaller and Start menu entry, installed again keeps a
# teacher's changed hints and brings the files nobody changed, the installed Velmor.exe shows its
# designed caption, and the uninstaller removes what was installed and keeps what the users
# (and the teacher) left there; the zip unpacked into another such folder holds exactly its six
# files, starts, and keeps its settings beside itself.
# Usage: scripts/test-windows-install.sh [build folder]   (default: build-winexe)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build-winexe}
case "$build" in /*) ;; *) build=$root/$build ;; esac

say() { echo "test-windows-install: $*"; }
fail() { echo "test-windows-install: FAILED: $*" >&2; exit 1; }

if [ -z "${VELMOR_IN_XVFB:-}" ]; then
  bash scripts/package-windows.sh "$build"
  command -v xvfb-run >/dev/null || fail "xvfb-run not found (scripts/setup.sh installs xvfb)"
  exec xvfb-run -a -s "-screen 0 1440x900x24 -nolisten tcp -noreset" \
    env VELMOR_IN_XVFB=1 bash "$0" "$build"
fi
for tool in wine wineserver wineboot xdotool unzip; do
  command -v "$tool" >/dev/null || fail "$tool not found (scripts/setup.sh --windows installs it)"
done
version=$(sed -n 's/^project(Velmor VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
setup=$build/package/Velmor-$version-setup.exe
zipfile=$build/package/Velmor-$version-windows-x64.zip
[ -f "$setup" ] && [ -f "$zipfile" ] || fail "the packages are missing in $build/package"

# A prefix of this stage's own, apart from the one of the end-to-end stage.
# shellcheck source=scripts/wine-prefix.sh
. "$root/scripts/wine-prefix.sh"
mkdir -p "$build/install-test"
velmor_wine_prefix "$build/install-test" --windows-programs
trap 'wineserver -k 2>/dev/null || true' EXIT
# shellcheck source=scripts/wine-window.sh
. "$root/scripts/wine-window.sh"

drive_c=$WINEPREFIX/drive_c
target_win='C:\Program Files\Velmor Учебный'
target=$drive_c/Program\ Files/Velmor\ Учебный
portable="$drive_c/Флешка/Velmor 2"
user_config=$(ls -d "$drive_c"/users/*/AppData/Local 2>/dev/null | grep -v Public | head -1)/Velmor
start_menu=$drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs
rm -rf "$target" "$drive_c/Program Files/Velmor" "$drive_c/Флешка" "$user_config"
timeout 60 wine reg delete 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmor' /f \
  </dev/null >/dev/null 2>&1 || true

# shows_caption <exe (Windows name)> <folder>: the program starts and shows its designed caption.
shows_caption() {
  local exe=$1 folder=$2
  (cd "$folder" && exec wine "$exe") </dev/null >"$build/install-test/velmor.out" 2>&1 &
  disown $!
  find_window() { xdotool search --onlyvisible --name '^Brenholt$' >/dev/null 2>&1; }
  wait_until 90 "$exe showed no window captioned Brenholt" find_window
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
}

say "installing silently into $target_win"
# /D= takes the rest of the command line as it stands, without quotes, as an administrator types
# it: the command interpreter passes the line on unchanged.
cp "$setup" "$drive_c/velmor-setup.exe"
timeout 180 wine cmd /c "C:\\velmor-setup.exe /S /AllUsers /NoDesktop /Associate /D=$target_win" \
  </dev/null >/dev/null 2>&1 || fail "the installer ended with an error"
timeout 60 wineserver -w || true
for f in Velmor.exe velmor-console.exe key_ccpp.ini compiler_hints.txt ПРОЧТИ.txt uninstall.exe; do
  [ -f "$target/$f" ] || fail "$f was not installed"
done
[ -f "$start_menu/Velmor.lnk" ] || fail "no Start menu entry"
timeout 60 wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmor' \
  /v UninstallString </dev/null 2>/dev/null | grep -q 'uninstall.exe' ||
  fail "the uninstaller is not registered in Programs and Features"
timeout 60 wine reg query 'HKLM\Software\Classes\SystemFileAssociations\.cpp\shell\Velmor\command' \
  </dev/null 2>/dev/null | grep -q 'Velmor.exe' || fail "no «Открыть в Velmor» for .cpp"
# /Associate: a double-click opens sources in Velmor; /NoDesktop: no desktop shortcut.
public_desktop=$drive_c/users/Public/Desktop
[ ! -e "$public_desktop/Velmor.lnk" ] || fail "/NoDesktop still made a desktop shortcut"
for ext in .c .cpp .h; do
  timeout 60 wine reg query "HKLM\\Software\\Classes\\$ext" /ve </dev/null 2>/dev/null |
    grep -q 'Velmor.Source' || fail "$ext is not opened by Velmor on a double-click"
done
timeout 60 wine reg query 'HKLM\Software\Classes\Velmor.Source\shell\open\command' \
  </dev/null 2>/dev/null | grep -q 'Velmor.exe' || fail "Velmor.Source has no open command"

# A teacher's hints outlive an upgrade: installing again replaces only the files nobody changed.
teacher_hint=$(printf 'undeclared here\tПеременная не объявлена (подсказка учителя)')
printf '%s\r\n' "$teacher_hint" >>"$target/compiler_hints.txt"
printf 'old\r\n' >"$target/Исходные копии/key_ccpp.ini"
cp "$target/Исходные копии/key_ccpp.ini" "$target/key_ccpp.ini"
say "installing again over the teacher's hints"
timeout 180 wine cmd /c "C:\\velmor-setup.exe /S /AllUsers /D=$target_win" </dev/null >/dev/null 2>&1 ||
  fail "the installer ended with an error when run again"
timeout 60 wineserver -w || true
grep -qF "$teacher_hint" "$target/compiler_hints.txt" || fail "installing again replaced the teacher's hints"
[ -e "$public_desktop/Velmor.lnk" ] || fail "the desktop shortcut, ticked by default, is missing"
cmp -s "$target/key_ccpp.ini" "$target/Исходные копии/key_ccpp.ini" && ! grep -qx 'old.' "$target/key_ccpp.ini" ||
  fail "installing again did not bring the new keyword list, which nobody had changed"

say "starting the installed Velmor.exe"
shows_caption "$target_win\\Velmor.exe" "$drive_c"

# What users leave behind stays: an administrator's gcc.ini beside the program, a pupil's settings.
printf '[System]\r\nDirGCC=C:\\MinGW\r\nactiv_compil=3\r\n' >"$target/gcc.ini"
mkdir -p "$user_config"
printf '[System]\r\nDirGCC=\r\nactiv_compil=1\r\n' >"$user_config/gcc.ini"
say "uninstalling silently"
timeout 120 wine "$target_win\\uninstall.exe" /S </dev/null >/dev/null 2>&1 || true
# The uninstaller goes on from a copy of itself in the temporary folder.
uninstalled() { [ ! -e "$target/Velmor.exe" ] && [ ! -e "$target/uninstall.exe" ]; }
wait_until 60 "the uninstaller did not remove the program" uninstalled
timeout 60 wineserver -w || true
for f in velmor-console.exe key_ccpp.ini ПРОЧТИ.txt "Исходные копии"; do
  [ ! -e "$target/$f" ] || fail "$f is left after uninstalling"
done
grep -qF "$teacher_hint" "$target/compiler_hints.txt" 2>/dev/null || fail "uninstalling took the teacher's hints"
[ ! -e "$start_menu/Velmor.lnk" ] || fail "the Start menu entry is left"
[ ! -e "$public_desktop/Velmor.lnk" ] || fail "the desktop shortcut is left"
! timeout 60 wine reg query 'HKLM\Software\Classes\Velmor.Source' </dev/null >/dev/null 2>&1 ||
  fail "the Velmor.Source type is left"
! timeout 60 wine reg query 'HKLM\Software\Classes\.cpp' /ve </dev/null 2>/dev/null |
  grep -q 'Velmor.Source' || fail ".cpp still names Velmor.Source"
! timeout 60 wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmor' \
  </dev/null >/dev/null 2>&1 || fail "the uninstall entry is left"
[ -f "$target/gcc.ini" ] || fail "the administrator's gcc.ini was removed"
[ -f "$user_config/gcc.ini" ] || fail "the pupil's settings were removed"

say "unpacking the zip into $portable"
mkdir -p "$portable"
unzip -q "$zipfile" -d "$portable"
[ "$(cd "$portable" && ls | LC_ALL=C sort | tr '\n' ' ')" = \
  "Velmor.exe compiler_hints.txt key_ccpp.ini portable.txt velmor-console.exe ПРОЧТИ.txt " ] ||
  fail "the zip holds other files: $(cd "$portable" && ls | tr '\n' ' ')"
rm -rf "$user_config"
shows_caption 'C:\Флешка\Velmor 2\Velmor.exe' "$drive_c"
# A portable copy keeps what it remembers beside itself, not in the user's profile.
[ -d "$portable/Данные Velmor" ] || fail "the portable copy made no «Данные Velmor» beside itself"
[ ! -e "$user_config" ] || fail "the portable copy wrote into $user_config: $(ls -R "$user_config" | tr '\n' ' ')"
say "passed"
