#!/usr/bin/env bash
# End-to-end test of Velmor.exe under Wine, driven from outside with xdotool on a virtual X display:
# the caption, saving with Ctrl+S, compiling through compile_run.bat and directly, and running,
# with stand-in gcc/g++/strip/upx that record their calls, then a failing compile and F4 to its
# error. Builds Velmor.exe first.
# Usage: scripts/test-windows-exe.sh [build folder]   (default: build-winexe)
# Leaves a screenshot of the main window in <build folder>/velmor-wine.png.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build-winexe}
case "$build" in /*) ;; *) build=$root/$build ;; esac

say() { echo "test-windows-exe: $*"; }
fail() {
  echo "test-windows-exe: FAILED: $*" >&2
  if [ -n "${DISPLAY:-}" ] && [ -n "${VELMOR_IN_XVFB:-}" ]; then
    import -window root "$build/velmor-wine-failure.png" 2>/dev/null &&
      echo "test-windows-exe: the screen at the failure: $build/velmor-wine-failure.png" >&2
  fi
  exit 1
}

# Everything runs on a display of its own, never on the user's.
if [ -z "${VELMOR_IN_XVFB:-}" ]; then
  bash scripts/build-windows-exe.sh "$build"
  command -v xvfb-run >/dev/null || fail "xvfb-run not found (scripts/setup.sh installs xvfb)"
  exec xvfb-run -a -s "-screen 0 1440x900x24 -nolisten tcp -noreset" \
    env VELMOR_IN_XVFB=1 bash "$0" "$build"
fi

for tool in wine wineserver wineboot xdotool import cmp iconv; do
  command -v "$tool" >/dev/null || fail "$tool not found (scripts/setup.sh --windows installs it)"
done
data=$root/tests/wine-exe/data
exe=$build/bin/Velmor.exe
standins=$build/standins
[ -f "$exe" ] || fail "$exe is missing (scripts/build-windows-exe.sh makes it)"
[ -f "$standins/standin_tool.exe" ] || fail "the stand-in tools are missing in $standins"

# --- Wine: a prefix of this build folder's own, Russian code pages (ANSI 1251, OEM 866).
# shellcheck source=scripts/wine-prefix.sh
. "$root/scripts/wine-prefix.sh"
velmor_wine_prefix "$build" --windows-programs
# One wineserver for the whole stage, ended with everything it runs however the script ends. Wine's
# helper processes start with the first program, which gets no pipe of ours to hold open.
trap 'wineserver -k 2>/dev/null || true' EXIT
wineserver -p </dev/null >/dev/null 2>&1
wine cmd /c exit </dev/null >/dev/null 2>&1 || fail "wine cannot start cmd in $WINEPREFIX"

# --- Folders of the run, fresh each time (C: is $WINEPREFIX/drive_c):
#   C:\Учёба\Velmor Редактор\  the program with gcc.ini (empty DirGCC), key_ccpp.ini and its upx;
#   C:\Standins\               gcc, g++, strip and upx found by the command search;
#   C:\Мои программы\Урок 1\   the pupil's source.
drive_c=$WINEPREFIX/drive_c
program_dir=$drive_c/Учёба/Velmor\ Редактор
tools_dir=$drive_c/Standins
source_dir=$drive_c/Мои\ программы/Урок\ 1
stem="привет мир & 100%"
source_file=$source_dir/$stem.cpp
source_win="C:\\Мои программы\\Урок 1\\$stem.cpp"
log=$drive_c/standin-calls.log
rm -rf "$drive_c/Учёба" "$tools_dir" "$drive_c/Мои программы" "$log" "$drive_c/standin-fail" \
  "$drive_c/standin-hang" "$drive_c/standin-pids"
mkdir -p "$program_dir" "$tools_dir" "$source_dir"
cp "$exe" "$program_dir/Velmor.exe"
# The console runner ships beside the program; the run command holds the console through it.
[ -f "$build/bin/velmor-console.exe" ] || fail "$build/bin/velmor-console.exe was not made"
cp "$build/bin/velmor-console.exe" "$program_dir/velmor-console.exe"
[ -f "$build/bin/key_ccpp.ini" ] && cp "$build/bin/key_ccpp.ini" "$program_dir/"
printf '[System]\r\nDirGCC=\r\nactiv_compil=1\r\n' >"$program_dir/gcc.ini"
cp "$standins/standin_tool.exe" "$program_dir/upx.exe"
for tool in gcc g++ strip upx; do cp "$standins/standin_tool.exe" "$tools_dir/$tool.exe"; done
cp "$standins/standin_program.exe" "$tools_dir/standin_program.exe"
cp "$standins/process_alive.exe" "$drive_c/process_alive.exe"
cp "$data/source.cpp" "$source_file"
export VELMOR_STANDIN_LOG='C:\standin-calls.log'
export VELMOR_STANDIN_FAIL='C:\standin-fail'
export VELMOR_STANDIN_HANG='C:\standin-hang'
export VELMOR_STANDIN_PIDS='C:\standin-pids'
export WINEPATH='C:\Standins'

# --- Helpers.
# shellcheck source=scripts/wine-window.sh
. "$root/scripts/wine-window.sh"
size_of() { if [ -f "$1" ]; then wc -c <"$1"; else echo 0; fi; }
line_count() { if [ -f "$1" ]; then wc -l <"$1"; else echo 0; fi; }
# same_bytes <expected> <actual> <what>: byte-for-byte comparison naming the first differing offset.
same_bytes() {
  local expected=$1 actual=$2 what=$3
  [ -f "$actual" ] || fail "$what: $actual does not exist"
  cmp -s "$expected" "$actual" && return 0
  local first expected_size actual_size
  first=$(LC_ALL=C cmp -l "$expected" "$actual" 2>/dev/null | head -1 || true)
  if [ -n "$first" ]; then
    read -r first expected_size actual_size <<<"$first"
    # cmp -l gives a 1-based position and the two bytes in octal.
    fail "$what differs from $expected at offset $((first - 1)):" \
         "$(printf 'expected 0x%02X, found 0x%02X' "$((8#$expected_size))" "$((8#$actual_size))")"
  fi
  expected_size=$(size_of "$expected")
  actual_size=$(size_of "$actual")
  fail "$what differs from $expected at offset" \
       "$((expected_size < actual_size ? expected_size : actual_size)):" \
       "one ends there ($expected_size bytes expected, $actual_size found)"
}
# Sends keys to the main window, made active first (see scripts/wine-window.sh).
press() {
  wait_until 15 "the main window could not be made active for the keys $*" activate_main_window
  xdotool key --clearmodifiers "$@"
}
# The stand-ins' log holds <n> lines (they append one line per call).
log_has() { [ "$(line_count "$log")" -ge "$1" ]; }
window_gone() { ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
# No console is open: each tool gets one, titled with its path, and takes the activation with it.
consoles_closed() {
  local window
  for window in $(xdotool search --onlyvisible --name '\\' 2>/dev/null); do
    [ "$window" = "$main_window" ] || return 1
  done
}

# --- Start: the source named on the command line, from a current directory other than its own.
say "starting Velmor.exe under Wine"
(cd "$drive_c" && exec wine "C:\\Учёба\\Velmor Редактор\\Velmor.exe" "$source_win") \
  </dev/null >"$build/velmor-wine.out" 2>&1 &
velmor_pid=$!
disown "$velmor_pid"  # ended by wineserver -k; no "Killed" notice from the shell
find_main_window() {
  main_window=$(xdotool search --onlyvisible --name 'привет мир' 2>/dev/null | head -1)
  [ -n "$main_window" ]
}
wait_until 90 "the main window did not appear" find_main_window
caption=$(xdotool getwindowname "$main_window")
[ "$caption" = "$source_win" ] || fail "the caption is \"$caption\", not \"$source_win\""
say "caption: $caption"

# The screenshot: the window is maximised by then; give it a moment to paint.
sleep 3
import -window root "$build/velmor-wine.png" || fail "cannot take the screenshot"
say "screenshot: $build/velmor-wine.png"

# --- Ctrl+S: the file is rewritten as CP866 with CR LF after every line.
press ctrl+s
# The save replaces the file, which may be missing for a moment.
saved_size_reached() { [ "$(size_of "$source_file")" -eq "$(size_of "$data/saved.cpp")" ]; }
wait_until 30 "Ctrl+S did not rewrite the source" saved_size_reached
same_bytes "$data/saved.cpp" "$source_file" "the saved source"
say "Ctrl+S: saved byte for byte"

# --- "Сжать" on, so that the script and the direct compile both call upx. There is no keyboard way
# to the check box (the editor keeps Tab), so it is clicked: the window is maximised at the screen's
# top left, under Wine's title bar (19 high here) and the menu bar (19) lies the toolbar panel, in
# which CheckBox2 sits at 440,20 (54 x 19). A miss shows as a missing upx call below.
compress_x=466 compress_y=68
xdotool mousemove "$compress_x" "$compress_y" click 1

# --- Compile through the script: compile_run.bat, then cmd runs it in a console of its own.
press shift+F9
bat=$source_dir/compile_run.bat
wait_until 60 "compile_run.bat did not run the tools and the program, or upx is missing because the click on \"Сжать\" at $compress_x,$compress_y missed (log: $log)" log_has 5
same_bytes "$data/compile_run.bat" "$bat" "compile_run.bat"
same_bytes "$data/calls_script.log" "$log" "the stand-ins' log after compile_run.bat"
say "compile_run.bat: script, tool calls and program run as expected"
# The script ends in "pause": its console waits for a key.
console=$(xdotool search --onlyvisible --name 'compile_run\.bat' 2>/dev/null | head -1)
[ -n "$console" ] || fail "the console of compile_run.bat is not open at its pause"
import -window root "$build/velmor-wine-console.png" || true
xdotool windowfocus --sync "$console" && xdotool key Return
wait_until 30 "the console of compile_run.bat did not close after a key at its pause" \
  window_gone 'compile_run\.bat'

# --- Compile directly (F9), then run (F5).
rm -f "$source_dir/$stem.exe"
: >"$log"
press F9
wait_until 60 "the direct compile did not call g++, strip and upx (log: $log)" log_has 3
wait_until 30 "the consoles of the tools did not close" consoles_closed
press F5
# Under Wine the run opens a console for the runner first: on a loaded machine that takes a while.
wait_until 120 "the run did not start the compiled program (log: $log)" log_has 4
same_bytes "$data/calls_direct.log" "$log" "the stand-ins' log after F9 and F5"
say "F9 and F5: g++, strip, upx and the program ran in order in the source folder"
# The run is held: the program has ended, its console (titled with the program) stays until a key.
held_title='привет мир & 100%\.exe$'
held_console() {
  held=$(xdotool search --onlyvisible --name "$held_title" 2>/dev/null | head -1)
  [ -n "$held" ]
}
wait_until 30 "the run's console did not stay open after the program ended" held_console
sleep 2
held_console || fail "the run's console closed without a key"
import -window root "$build/velmor-wine-held.png" || true
xdotool windowfocus --sync "$held" && xdotool key Return
wait_until 30 "the run's console did not close after a key" window_gone "$held_title"
say "F5: the console stayed after the program until a key"

# --- A compile that fails: the stand-in compiler reports an error at line 3, column 5 and exits 1.
# Nothing runs after it; F4 goes to the place, and a character typed there is saved there.
# The program's console, opened by F5, must be gone first, or it takes the keys' activation.
wait_until 30 "the console of the program did not close" consoles_closed
sleep 1
: >"$log"
touch "$drive_c/standin-fail"
press F9
wait_until 60 "the failing compile did not call g++ (log: $log)" log_has 1
sleep 3
[ "$(line_count "$log")" -eq 1 ] || fail "strip or upx ran after a failed compile (log: $log)"
rm -f "$drive_c/standin-fail"
press F4
press x
press ctrl+s
typed_at_error() { [ "$(sed -n 3p "$source_file" | cut -b5)" = x ]; }
wait_until 30 "F4, x and Ctrl+S did not leave x at line 3, column 5 of the saved file" typed_at_error
say "failed F9: nothing ran after the compiler; F4 went to line 3, column 5"

kill -0 "$velmor_pid" 2>/dev/null || fail "Velmor.exe is no longer running"

# --- A compiler that never ends, with a child that holds its output: Escape stops the build and
# ends both (the job object); then closing the window during such a build asks, stops it, closes.
pids=$drive_c/standin-pids
pids_listed() { [ "$(line_count "$pids")" -ge 2 ]; }
tree_ended() {
  local alive=0
  wine 'C:\process_alive.exe' 'C:\standin-pids' </dev/null >/dev/null 2>&1 || alive=$?
  [ "$alive" -eq 1 ]
}
touch "$drive_c/standin-hang"
rm -f "$pids"
press F9
wait_until 60 "the hanging compiler and its child did not start" pids_listed
press Escape
wait_until 30 "Escape did not end the compiler and its child" tree_ended
say "Escape during a build: the compiler and its child ended"

rm -f "$pids"
press F9
wait_until 60 "the hanging compiler did not start again" pids_listed
press alt+F4
question_shown() {
  question=$(xdotool search --onlyvisible --name '^Velmor$' 2>/dev/null | head -1)
  [ -n "$question" ]
}
wait_until 30 "closing the window during a build asked nothing" question_shown
sleep 1
import -window root "$build/velmor-wine-close-question.png" || true
xdotool key --clearmodifiers Return  # "Да", the default: stop the build and close
wait_until 30 "closing the window did not end the compiler and its child" tree_ended
wait_until 30 "the window did not close once the build had stopped" window_gone 'привет мир'
rm -f "$drive_c/standin-hang"
say "closing during a build: asked, the build stopped, the window closed"
say "passed"
