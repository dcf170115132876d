#!/usr/bin/env bash
# Velmor.exe debugs a MinGW-built program under Wine with the real gdb.exe, in a folder with blanks
# and Cyrillic letters: a breakpoint (F2) hit by F6, a step (F8) with the value it changed, the exit
# code, and a division by zero stopped at its line; Ctrl+F2 ends it. What the debugger tells the
# pupil is read from its log lines, which VELMOR_LOG_FILE sends to a file: a Windows program
# without a console has no output of its own to read.
#   tests/wine-exe/debugger_test.sh [build folder]   (default: build-winexe)
# Builds Velmor.exe and the stand-ins first (scripts/build-windows-exe.sh); gdb.exe comes unpacked
# from ../shared/windows/gdb-mingw-13.1-static.tar.xz (VELMOR_WINDOWS_GDB_TARBALL), never built.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=${1:-build-winexe}
case "$build" in /*) ;; *) build=$root/$build ;; esac

say() { echo "wine debugger_test: $*"; }
fail() {
  echo "wine debugger_test: FAILED: $*" >&2
  [ -f "${out:-}" ] && sed 's/^/  velmor: /' "$out" | tail -20 >&2
  if [ -n "${VELMOR_IN_XVFB:-}" ]; then
    import -window root "$build/debugger-test-failure.png" 2>/dev/null &&
      echo "wine debugger_test: the screen at the failure: $build/debugger-test-failure.png" >&2
  fi
  exit 1
}

if [ -z "${VELMOR_IN_XVFB:-}" ]; then
  [ -n "${VELMOR_SKIP_BUILD:-}" ] || bash scripts/build-windows-exe.sh "$build"
  command -v xvfb-run >/dev/null || fail "xvfb-run not found (scripts/setup.sh installs xvfb)"
  exec xvfb-run -a -n $((500 + $$ % 100)) -s "-screen 0 1440x900x24 -nolisten tcp -noreset" \
    env VELMOR_IN_XVFB=1 bash "$0" "$build"
fi

for tool in wine wineserver xdotool import x86_64-w64-mingw32-g++-posix; do
  command -v "$tool" >/dev/null || fail "$tool not found (scripts/setup.sh --windows installs it)"
done
exe=$build/bin/Velmor.exe
standins=$build/standins
[ -f "$exe" ] || fail "$exe is missing (scripts/build-windows-exe.sh makes it)"
[ -f "$standins/standin_tool.exe" ] || fail "the stand-in tools are missing in $standins"
tarball=${VELMOR_WINDOWS_GDB_TARBALL:-$root/../shared/windows/gdb-mingw-13.1-static.tar.xz}
if [ ! -f "$build/gdb-mingw/bin/gdb.exe" ]; then
  [ -f "$tarball" ] || fail "$tarball is missing (gdb.exe for Windows)"
  tar -xJf "$tarball" -C "$build" || fail "cannot unpack $tarball"
fi

# shellcheck source=scripts/wine-prefix.sh
. "$root/scripts/wine-prefix.sh"
velmor_wine_prefix "$build" --windows-programs
cleanup() { wineserver -k 2>/dev/null || true; }
trap cleanup EXIT
wineserver -k 2>/dev/null || true
wineserver -p </dev/null >/dev/null 2>&1
wine cmd /c exit </dev/null >/dev/null 2>&1 || fail "wine cannot start cmd in $WINEPREFIX"

# C:\Velmor Отладка\ the program, its gcc.ini naming C:\MinGW Отладчик as the compiler folder,
# whose bin\ holds gdb.exe and stand-in gcc/g++ that "compile" by copying the real program
# (standin_program.exe, built here with -g -O0); C:\Мои программы\Отладка 1\ the pupil's source.
drive_c=$WINEPREFIX/drive_c
program_dir=$drive_c/Velmor\ Отладка
mingw=$drive_c/MinGW\ Отладчик
source_dir=$drive_c/Мои\ программы/Отладка\ 1
rm -rf "$program_dir" "$mingw" "$drive_c/Мои программы/Отладка 1" "$drive_c/debug-crash"
mkdir -p "$program_dir" "$mingw/bin" "$source_dir"
cp "$exe" "$program_dir/Velmor.exe"
printf '[System]\r\nDirGCC=C:\\MinGW Отладчик\r\nactiv_compil=1\r\n' >"$program_dir/gcc.ini"
cp "$build/gdb-mingw/bin/gdb.exe" "$mingw/bin/gdb.exe"
for tool in gcc g++ strip upx; do cp "$standins/standin_tool.exe" "$mingw/bin/$tool.exe"; done
# Line numbers below are those the test expects.
printf '%s\r\n' \
  '#include <cstdio>' \
  'int main() {' \
  '  int sum = 0;' \
  '  for (int i = 1; i <= 4; i++) {' \
  '    sum += i;' \
  '  }' \
  '  std::FILE* crash = std::fopen("C:\\debug-crash", "r");' \
  '  int divisor = crash != nullptr ? 0 : 1;' \
  '  std::printf("%d\n", sum);' \
  '  return 33 + sum / divisor;' \
  '}' >"$source_dir/урок.cpp"
# Its line information names the source as the Windows side sees it.
(cd "$source_dir" && x86_64-w64-mingw32-g++-posix -g -O0 -static \
  "-fdebug-prefix-map=$source_dir=C:/Мои программы/Отладка 1" \
  -o "$mingw/bin/standin_program.exe" урок.cpp) || fail "cannot build the pupil's program with MinGW"
export VELMOR_STANDIN_LOG='C:\debugger-standin.log'

# shellcheck source=scripts/wine-window.sh
. "$root/scripts/wine-window.sh"
press() {
  wait_until 15 "the main window could not be made active for the keys $*" activate_main_window
  xdotool key --clearmodifiers "$@"
}
out=$drive_c/debugger-test-velmor.log
: >"$out"
told() { grep -qF -- "$1" "$out"; }
expect() { wait_until "${2:-60}" "the debugger did not tell \"$1\"" told "$1"; say "told: $1"; }

say "starting Velmor.exe under Wine"
(cd "$drive_c" && VELMOR_LOG_FILE='C:\debugger-test-velmor.log' \
  exec wine 'C:\Velmor Отладка\Velmor.exe' 'C:\Мои программы\Отладка 1\урок.cpp') \
  </dev/null >"$build/debugger-test-wine.out" 2>&1 &
velmor_pid=$!
disown "$velmor_pid"
find_main_window() {
  main_window=$(xdotool search --onlyvisible --name 'урок\.cpp' 2>/dev/null | head -1)
  [ -n "$main_window" ]
}
wait_until 90 "the main window did not appear" find_main_window
sleep 2

# A breakpoint on line 5 (the loop's body), then F6: built, started, stopped there.
press ctrl+Home
press Down Down Down Down
press F2
press F6
expect "Остановка в точке останова: строка 5, функция main" 120
# Wine maps the program's new console a while after it starts, and the console takes the
# activation: let it, so that the keys below go to the main window made active again.
sleep 2
press F8
expect "Шаг выполнен: строка 4, функция main; изменилось: sum = 1"
press F8
press F8
expect "изменилось: i = 2"
# Off the breakpoint, on to the end: 33 + 10.
press F2
press F6
expect "Программа завершилась с кодом 43"
# The second start divides by zero: the crash is told at its line.
touch "$drive_c/debug-crash"
press F6
expect "Программа аварийно остановлена (строка 10, функция main)" 120
told "деление на ноль" || fail "the crash was not explained"
sleep 2
press ctrl+F2
expect "Отладка остановлена по просьбе ученика."
gdb_gone() { ! wine tasklist </dev/null 2>/dev/null | grep -qi 'gdb.exe\|standin_program'; }
if wine tasklist </dev/null >/dev/null 2>&1; then
  wait_until 30 "gdb or the program went on running after the stop" gdb_gone
fi
kill -0 "$velmor_pid" 2>/dev/null || fail "Velmor.exe is no longer running"
import -window root "$build/velmor-wine-debugger.png" || true
say "passed"
