#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang (ASan, UBSan) and runs each for a
# bounded time, starting from its seed corpus. A crash or a broken property fails with the
# input, printed in hex and kept in build-fuzz/artifacts/.
#   scripts/fuzz.sh [SECONDS_PER_TARGET]      (default 7)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-7}
jobs=$(nproc)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
      -DVELMOR_GUI=ON -DVELMOR_BENCH=OFF -DVELMOR_FUZZ=ON "${launcher[@]}" >/dev/null
cmake --build build-fuzz -j "$jobs" --target fuzzers

artifacts=$PWD/build-fuzz/artifacts
mkdir -p "$artifacts"
status=0
for corpus in tests/fuzz/corpus/*/; do
  name=$(basename "$corpus")
  fuzzer=build-fuzz/tests/fuzz/fuzz_$name
  [ -x "$fuzzer" ] || { echo "fuzz.sh: no fuzzer for corpus $name" >&2; status=1; continue; }
  found=$(mktemp -d)  # new inputs go here, not into the source tree
  leaks=1
  # Qt and fontconfig keep caches for the process's lifetime, which the leak check takes for leaks.
  [ "$name" = html_export ] && leaks=0
  if ! QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=$leaks \
        "$fuzzer" -detect_leaks=$leaks -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=0 \
        -artifact_prefix="$artifacts/$name-" "$found" "$corpus" >"$found.log" 2>&1; then
    status=1
    echo "fuzz.sh: $name failed:" >&2
    tail -40 "$found.log" >&2
    for crash in "$artifacts/$name-"*; do
      [ -f "$crash" ] || continue
      echo "input $crash:" >&2
      od -A d -t x1z "$crash" | head -40 >&2
    done
  else
    echo "fuzz.sh: $name: $(grep -o 'Done [0-9]* runs' "$found.log" || echo ran) in ${seconds} s"
  fi
  rm -rf "$found" "$found.log"
done
exit $status
