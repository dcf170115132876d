#!/usr/bin/env bash
# Kills the real program from outside (SIGKILL) while it saves a large file over and over,
# and while it holds unsaved edits, then checks what is on disk and what the next start offers.
#   tests/gui/kill_test.sh PROGRAM [ROUNDS]     (on an Xvfb display of its own)
set -euo pipefail
program=$(realpath "$1")
rounds=${2:-50}

work=$(mktemp -d)
xvfb_pid=
trap 'kill -9 $(jobs -p) 2>/dev/null || true; [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT

# A display of its own, whatever display the caller has: Xvfb picks a free number itself and
# writes it once it takes connections. -noreset: by default the server resets whenever its last
# client has gone, as after each kill here, and a client connecting then is refused.
Xvfb -displayfd 5 -nolisten tcp -noreset -screen 0 1280x800x24 5>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 300); do
  grep -q . "$work/display" 2>/dev/null && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
grep -q . "$work/display" || { echo "kill_test: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=:$(head -n 1 "$work/display")
export XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work LC_ALL=C.UTF-8
recovery=$XDG_DATA_HOME/Velmor/recovery
mkdir -p "$work/src"
file=$work/src/prog.cpp
# About 2 MB, so that one save takes long enough to be cut short.
awk 'BEGIN { for (i = 0; i < 60000; i++) printf "int value%06d = %d; // line\r\n", i, i }' > "$file"
cp "$file" "$work/base"

fail() {
  echo "kill_test: $*" >&2
  kill -0 "$xvfb_pid" 2>/dev/null || echo "kill_test: the Xvfb server on $DISPLAY has ended" >&2
  tail -20 "$work/xvfb.log" >&2
  exit 1
}
temporaries() { find "$work/src" -name '.prog.cpp.*.tmp' | wc -l; }

# Starts the program on the file and waits for its window; sets pid and win. The bound is
# generous: the first start on a loaded machine reads the fonts and the 2 MB file cold.
start() {
  "$program" "$file" >/dev/null 2>&1 &
  pid=$!
  win=$(timeout 60 xdotool search --sync --onlyvisible --name 'prog\.cpp') ||
    fail "round ${round:-}: no window"
  win=${win%%$'\n'*}
  xdotool windowfocus --sync "$win" 2>/dev/null || true
}

# The file must be the base text with some number of x typed before it: an old or a new
# save, never empty, cut short or mixed.
check_file() {
  local stripped
  stripped=$(mktemp -p "$work")
  sed '1s/^x*//' "$file" > "$stripped"
  cmp -s "$stripped" "$work/base" || fail "round $1: the file is neither the old nor the new text"
  rm -f "$stripped"
}

left=0
changed=0
for round in $(seq "$rounds"); do
  rm -rf "$recovery"
  start
  [ "$(temporaries)" -eq 0 ] || fail "round $round: the start left a temporary file"
  # Type and save as fast as the program takes it, then kill at a random moment.
  ( while :; do xdotool key --delay 0 x ctrl+s 2>/dev/null || break; done ) &
  typist=$!
  sleep "0.$((RANDOM % 9 + 1))"
  kill -9 "$pid"
  wait "$pid" 2>/dev/null || true
  kill "$typist" 2>/dev/null || true
  wait "$typist" 2>/dev/null || true
  check_file "$round"
  head -c 1 "$file" | grep -q x && changed=$((changed + 1))
  n=$(temporaries)
  [ "$n" -le 1 ] || fail "round $round: $n temporary files"
  left=$((left + n))
done
echo "kill_test: $rounds kills while saving: file always whole ($changed rounds had saved new text)," \
  "$left rounds left a temporary file, each removed by the next start"
[ "$changed" -gt 0 ] || fail "no save reached the disk: the test did not drive the program"

# Unsaved edits: typed, kept in a recovery copy a few seconds later, killed, offered back.
rm -rf "$recovery"
cp "$work/base" "$file"
start
xdotool key --delay 20 U N S A V E D
# The copy is written a few seconds after typing stops, on a thread of its own; on a busy
# machine its flush takes a while longer, so wait for it (with a bound) rather than a fixed time.
for _ in $(seq 300); do
  compgen -G "$recovery/*.recovery" >/dev/null && break
  sleep 0.1
done
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
compgen -G "$recovery/*.recovery" >/dev/null || fail "no recovery copy after typing"
cmp -s "$file" "$work/base" || fail "the file changed without a save"

"$program" "$file" >/dev/null 2>&1 &
pid=$!
question=$(timeout 60 xdotool search --sync --onlyvisible --name '^Velmor$') ||
  fail "the next start offered nothing"
question=${question%%$'\n'*}
xdotool windowfocus --sync "$question" 2>/dev/null || true
xdotool key Return  # Восстановить, the default
sleep 1
cmp -s "$file" "$work/base" || fail "restoring wrote the file"
win=$(timeout 60 xdotool search --sync --onlyvisible --name 'prog\.cpp') ||
  fail "no window after restoring"
win=${win%%$'\n'*}
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key ctrl+s
for _ in $(seq 300); do
  head -c 8 "$file" | grep -q '^UNSAVED' && break
  sleep 0.1
done
head -c 8 "$file" | grep -q '^UNSAVED' || fail "the restored edits were not in the editor"
kill "$pid" 2>/dev/null || true
echo "kill_test: unsaved edits offered back after a kill"
