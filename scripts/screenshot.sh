#!/usr/bin/env bash
# Takes a screenshot of the main window under a virtual X display: scripts/screenshot.sh [OUT.png] [FILE]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/main-window.png}
file=${2:-samples/summa.cpp}
xvfb-run -a -s "-screen 0 1400x640x24" bash -c '
  build/bin/velmor "$1" & pid=$!
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name "summa|Brenholt|cpp" >/dev/null 2>&1 && break
    sleep 0.2
  done
  # No window manager here to maximise the window: fill the screen by hand.
  wid=$(xdotool search --onlyvisible --name "summa|Brenholt|cpp" | head -1)
  xdotool windowmove "$wid" 0 0 windowsize "$wid" 1400 640
  sleep 1
  /usr/bin/import -window root "$2"
  kill $pid' _ "$file" "$out"
echo "$out"
