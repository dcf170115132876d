#!/usr/bin/env bash
# Ends Velmor.exe under Wine with TerminateProcess (terminate_program.exe) at random moments while
# it types and saves a large file over and over with Ctrl+S, and once while it holds unsaved
# edits; then checks what is on disk and what the next start offers.
#   tests/wine-exe/kill_test.sh [build folder] [rounds]   (default: build-winexe, 50 rounds)
# Builds Velmor.exe and the helpers first (scripts/build-windows-exe.sh) and runs on a virtual X
# display of its own, in the build folder's Wine prefix.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=${1:-build-winexe}
case "$build" in /*) ;; *) build=$root/$build ;; esac
rounds=${2:-50}

say() { echo "wine kill_test: $*"; }
fail() {
  echo "wine kill_test: FAILED: $*" >&2
  if [ -n "${velmor_pid:-}" ]; then
    if kill -0 "$velmor_pid" 2>/dev/null; then state=running; else state="no longer running"; fi
    echo "wine kill_test: Velmor.exe is $state (its output: $build/kill-test-velmor.out)" >&2
  fi
  if [ -n "${VELMOR_IN_XVFB:-}" ]; then
    import -window root "$build/kill-test-failure.png" 2>/dev/null &&
      echo "wine kill_test: the screen at the failure: $build/kill-test-failure.png" >&2
  fi
  exit 1
}

if [ -z "${VELMOR_IN_XVFB:-}" ]; then
  bash scripts/build-windows-exe.sh "$build"
  command -v xvfb-run >/dev/null || fail "xvfb-run not found (scripts/setup.sh installs xvfb)"
  # A display number away from those that other tests' servers take.
  exec xvfb-run -a -n $((700 + $$ % 200)) -s "-screen 0 1440x900x24 -nolisten tcp -noreset" \
    env VELMOR_IN_XVFB=1 bash "$0" "$build" "$rounds"
fi

for tool in wine wineserver winepath xdotool import cmp; do
  command -v "$tool" >/dev/null || fail "$tool not found (scripts/setup.sh --windows installs it)"
done
exe=$build/bin/Velmor.exe
terminate=$build/standins/terminate_program.exe
[ -f "$exe" ] || fail "$exe is missing (scripts/build-windows-exe.sh makes it)"
[ -f "$terminate" ] || fail "$terminate is missing (scripts/build-windows-exe.sh makes it)"

# shellcheck source=scripts/wine-prefix.sh
. "$root/scripts/wine-prefix.sh"
velmor_wine_prefix "$build" --windows-programs
work=$(mktemp -d)
cleanup() {
  kill $(jobs -p) 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# One wineserver for the stage, on this display; a server of an earlier stage is ended first.
wineserver -k 2>/dev/null || true
wineserver -p </dev/null >/dev/null 2>&1
wine cmd /c exit </dev/null >/dev/null 2>&1 || fail "wine cannot start cmd in $WINEPREFIX"

# C:\Velmor\ holds the program (no compiler is used), C:\Kill\ the pupil's file.
drive_c=$WINEPREFIX/drive_c
rm -rf "$drive_c/Velmor" "$drive_c/Kill"
mkdir -p "$drive_c/Velmor" "$drive_c/Kill"
cp "$exe" "$drive_c/Velmor/Velmor.exe"
printf '[System]\r\nDirGCC=\r\nactiv_compil=1\r\n' >"$drive_c/Velmor/gcc.ini"
src=$drive_c/Kill
file=$src/prog.cpp
# About 2 MB, so that one save takes long enough to be cut short.
awk 'BEGIN { for (i = 0; i < 60000; i++) printf "int value%06d = %d; // line\r\n", i, i }' \
  >"$work/base"
# The program's recovery copies: Qt's application data folder of the Wine user.
appdata=$(wine cmd /c echo %APPDATA% </dev/null 2>/dev/null | tr -d '\r')
recovery=$(realpath -m "$(winepath -u "$appdata" 2>/dev/null)")/Velmor/recovery
[[ $recovery == "$drive_c"/* ]] || fail "cannot find the Wine user's application data ($appdata)"

# shellcheck source=scripts/wine-window.sh
. "$root/scripts/wine-window.sh"
find_window() {  # find_window <variable> <title pattern>
  local found
  found=$(xdotool search --onlyvisible --name "$2" 2>/dev/null | head -1)
  [ -n "$found" ] || return 1
  printf -v "$1" %s "$found"
}
window_gone() { ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
velmor_ended() { ! kill -0 "$velmor_pid" 2>/dev/null; }
# The names in the source folder other than the file itself, one a line.
others() { find "$src" -mindepth 1 ! -name prog.cpp -printf '%f\n'; }

# Starts Velmor.exe on the file (a leftover of the last kill must be gone by then).
launch() {
  (cd "$src" && exec wine 'C:\Velmor\Velmor.exe' 'C:\Kill\prog.cpp') \
    </dev/null >>"$build/kill-test-velmor.out" 2>&1 &
  velmor_pid=$!
  disown "$velmor_pid"  # ended by TerminateProcess, which Wine carries out with a signal: no notice
}
start() {
  launch
  wait_until 120 "the main window did not appear" find_window main_window 'prog\.cpp'
  [ -z "$(others)" ] || fail "the start left in the source folder: $(others | tr '\n' ' ')"
  wait_until 60 "the main window could not be made active" activate_main_window
}
# Ends Velmor.exe with TerminateProcess <milliseconds> after the helper found it.
terminate_after() {
  wine "$terminate" Velmor.exe "$1" </dev/null || fail "terminate_program.exe failed ($?)"
  wait_until 30 "Velmor.exe went on running after TerminateProcess" velmor_ended
}

# The file must be the base text with some number of x typed before it: an old or a new save,
# never missing, empty, cut short or mixed; beside it at most one temporary file of a save.
check_file() {
  [ -f "$file" ] || fail "round $1: the file is gone (folder: $(others | tr '\n' ' '))"
  sed '1s/^x*//' "$file" >"$work/stripped"
  cmp -s "$work/stripped" "$work/base" ||
    fail "round $1: the file is neither the old nor the new text ($(wc -c <"$file") bytes)"
  local names
  names=$(others)
  [ -z "$names" ] && return 0
  [ "$(echo "$names" | wc -l)" -eq 1 ] || fail "round $1: several files left: $names"
  [[ $names =~ ^\.prog\.cpp\.[0-9a-f]{8}\.tmp$ ]] || fail "round $1: a stray file left: $names"
  left=$((left + 1))
}

say "$rounds kills while saving"
cp "$work/base" "$file"
left=0
changed=0
began=$SECONDS
for round in $(seq "$rounds"); do
  rm -rf "$recovery"
  start
  # Type and save as fast as the program takes it; the helper ends it at a random moment.
  (while :; do xdotool key --delay 0 x ctrl+s 2>/dev/null || break; done) &
  typist=$!
  terminate_after $((RANDOM % 1000 + 100))
  kill "$typist" 2>/dev/null || true
  wait "$typist" 2>/dev/null || true
  check_file "$round"
  head -c 1 "$file" | grep -q x && changed=$((changed + 1))
done
say "file always whole ($changed rounds had saved new text), $left rounds left a temporary" \
  "file, each removed by the next start ($((SECONDS - began)) s)"
[ "$changed" -gt 0 ] || fail "no save reached the disk: the test did not drive the program"

# Unsaved edits: typed, kept in a recovery copy a few seconds later, ended, offered back.
say "a kill with unsaved edits"
rm -rf "$recovery"
cp "$work/base" "$file"
start
xdotool key --delay 20 U N S A V E D
has_copy() { compgen -G "$recovery/*.recovery" >/dev/null; }
wait_until 60 "no recovery copy after typing" has_copy
terminate_after 0
cmp -s "$file" "$work/base" || fail "the file changed without a save"
has_copy || fail "the recovery copy went with the program"

launch
wait_until 120 "the next start offered nothing" find_window question '^Velmor$'
# Return (Восстановить, the default) once, and again only when the box stays a good while: a key
# pressed after the box went would land in the editor.
offer_taken() {
  window_gone '^Velmor$' && return 0
  xdotool windowfocus "$question" 2>/dev/null
  xdotool key Return
  local end=$((SECONDS + 10))
  until window_gone '^Velmor$'; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.2
  done
}
wait_until 60 "the offer could not be answered" offer_taken
wait_until 120 "the main window did not appear after the offer" find_window main_window 'prog\.cpp'
cmp -s "$file" "$work/base" || fail "restoring wrote the file"
wait_until 60 "the main window could not be made active" activate_main_window
xdotool key --clearmodifiers ctrl+s
restored_saved() { head -c 8 "$file" 2>/dev/null | grep -q '^UNSAVED'; }
wait_until 30 "the restored edits were not in the editor (Ctrl+S did not save them)" restored_saved
say "unsaved edits offered back after TerminateProcess"
say "passed"
