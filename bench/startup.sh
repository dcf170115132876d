#!/usr/bin/env bash
# Start-up benchmark: time from launch until the main window is visible, and the
# program's resident memory then, over several runs under a virtual X display.
#   bench/startup.sh [PROGRAM] [RUNS]     (default: build/bin/velmor, 5 runs)
set -euo pipefail
program=$(realpath "${1:-$(dirname "$0")/../build/bin/velmor}")
cd "$(dirname "$0")/.."
[ -x "$program" ] || { echo "startup.sh: no program at $program" >&2; exit 1; }
runs=${2:-5}
file=$(mktemp -d)/summa.cpp
cp samples/summa.cpp "$file"
xvfb-run -a -s "-screen 0 1400x800x24" bash -c '
  program=$1; runs=$2; file=$3
  for i in $(seq "$runs"); do
    start=$(date +%s.%N)
    "$program" "$file" >/dev/null 2>&1 & pid=$!
    timeout 20 xdotool search --sync --onlyvisible --name "summa" >/dev/null ||
      { echo "run $i: no window within 20 s"; kill $pid; exit 1; }
    shown=$(date +%s.%N)
    sleep 0.5
    rss=$(awk "/VmRSS/ {print \$2}" /proc/$pid/status)
    kill $pid; wait $pid 2>/dev/null || true
    printf "run %d: window visible after %.3f s, resident %d MB\n" "$i" \
      "$(echo "$shown - $start" | bc)" "$((rss / 1024))"
  done' _ "$program" "$runs" "$file"
