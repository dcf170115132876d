#!/usr/bin/env bash
# Makes the Linux package, velmor_<version>_<arch>.deb, with CPack from a build tree: the program,
# its console runner in /usr/lib/velmor with links to key_ccpp.ini and compiler_hints.txt, which
# are configuration files in /etc/velmor (a teacher's changes are kept), the command velmor,
# a desktop entry, icons and the C/C++ associations.
# Usage: scripts/package-linux.sh [build folder]   (default: build; the package lands in <build>/deb)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_INSTALL_PREFIX=/usr -DVELMOR_INSTALL_PROGRAM_DIR=lib/velmor \
  -DVELMOR_INSTALL_CONFIG_DIR=/etc/velmor >/dev/null
cmake --build "$build" -j "${JOBS:-2}" --target velmor velmor-console velmor_program_files \
  velmor_package_docs
rm -rf "$build/deb"
(cd "$build" && cpack -G DEB -B "$PWD/deb" >/dev/null)
ls "$build"/deb/velmor_*.deb
