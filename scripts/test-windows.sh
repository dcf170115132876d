#!/usr/bin/env bash
# Cross-builds the core and its tests for Windows (MinGW-w64) and runs them under Wine, in a prefix
# with Russian code pages (ANSI 1251, OEM 866) and on a virtual X display, so that consoles behave as
# on a Russian Windows machine. Fails when the build or a test fails.
# Usage: scripts/test-windows.sh [build folder]   (default: build-win; the Wine prefix lives inside it)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build-win}
case "$build" in /*) ;; *) build=$root/$build ;; esac

say() { echo "test-windows: $*"; }
fail() { echo "test-windows: FAILED: $*" >&2; exit 1; }

if [ -z "${VELMOR_WINE_STAGE:-}" ]; then
  bash scripts/setup.sh --windows
  # shellcheck source=scripts/windows-astyle.sh
  . "$root/scripts/windows-astyle.sh"
  velmor_unpack_astyle "$build" || fail "cannot unpack Artistic Style for Windows"
  cmake -S . -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64-posix.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMOR_GUI=OFF -DVELMOR_BENCH=OFF >/dev/null
  cmake --build "$build" -j "$(nproc)"
  command -v xvfb-run >/dev/null || fail "xvfb-run not found (scripts/setup.sh installs xvfb)"
  # A console made with a new window has a keyboard and a screen only on a display;
  # without one "pause" returns at once and the script's output is nowhere to be read.
  exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp -noreset" \
    env VELMOR_WINE_STAGE=1 bash "$0" "$build"
fi

for tool in wine wineserver wineboot ctest; do
  command -v "$tool" >/dev/null || fail "$tool not found (scripts/setup.sh --windows installs it)"
done

# shellcheck source=scripts/wine-prefix.sh
. "$root/scripts/wine-prefix.sh"
velmor_wine_prefix "$build"

# Drive V: is a temporary folder of this run, so that a test can put a program in a drive's root.
scratch=$(mktemp -d)
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -f "$WINEPREFIX/dosdevices/v:"
  rm -rf "$scratch"
}
trap cleanup EXIT
ln -sfn "$scratch" "$WINEPREFIX/dosdevices/v:"
export VELMOR_TEST_DRIVE=V:

# One wineserver for the whole stage (a server of an earlier run would not know this display),
# ended however the script ends. Its helper processes (services, explorer) start with the first
# program; that throw-away program has no pipe of ours, or the helpers would hold ctest's
# output open and every test would wait for its timeout.
wineserver -k 2>/dev/null || true
wineserver -p </dev/null >/dev/null 2>&1
wine cmd /c exit </dev/null >/dev/null 2>&1 || fail "wine cannot start cmd in $WINEPREFIX"

say "running the Windows tests under Wine"
(cd "$build" && ctest --output-on-failure -j "$(nproc)" --timeout 300)
say "passed"
