#!/usr/bin/env bash
# Installs what is needed, builds Velmor and runs every test:
#   1. the whole program's tests (core, build and run, editor, windows) on Linux;
#      when run as root, the permission cases run again as an ordinary user;
#   2. the core tests again under AddressSanitizer and UndefinedBehaviorSanitizer;
#   2b. the fuzz targets of tests/fuzz under libFuzzer for a bounded time;
#   3. Velmor.exe cross-built for Windows and driven under Wine, ended there with
#      TerminateProcess while it saves, and debugging with gdb.exe;
#   4. the Windows installer and portable zip under Wine, and the Linux package (root only).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --windows

jobs=$(nproc)
bash scripts/build.sh
(cd build && ctest --output-on-failure -j "$jobs" --timeout 600)
# Permissions do not bind root: as root, the permission cases run again as an ordinary user.
if [ "$(id -u)" -eq 0 ]; then bash scripts/test-unprivileged.sh build; fi

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMOR_GUI=OFF -DVELMOR_BENCH=OFF \
      -DVELMOR_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$jobs" --target core_tests
(cd build-asan && ctest --output-on-failure -R '^core_tests$' --timeout 600)

# The parsers and writers fuzzed with libFuzzer for a bounded time (about a minute in all).
bash scripts/fuzz.sh 7

# Velmor.exe for Windows against the static Qt, and its end-to-end test under Wine.
bash scripts/test-windows-exe.sh
# Velmor.exe ended with TerminateProcess while it saves, and while it holds unsaved edits.
bash tests/wine-exe/kill_test.sh
# Velmor.exe debugs a MinGW-built program with the real gdb.exe: breakpoint, step, exit code, crash.
bash tests/wine-exe/debugger_test.sh
# The installer and the zip made from that build: silent install, start, uninstall; the zip started.
bash scripts/test-windows-install.sh
# The .deb from the Linux build: lintian, installed with apt-get, started, removed.
if [ "$(id -u)" -eq 0 ]; then bash scripts/test-deb.sh build; fi

# The core and its tests cross-built for Windows and run under Wine.
bash scripts/test-windows.sh
