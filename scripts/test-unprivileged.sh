#!/usr/bin/env bash
# Runs the test programs that hold permission cases (read-only file or folder, unreadable
# file) as an ordinary user, since permissions do not bind root and CI runs as root.
#   scripts/test-unprivileged.sh [BUILD_DIR]      (default: build; must be run as root)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
user=velmor-test
[ "$(id -u)" -eq 0 ] || { echo "test-unprivileged.sh: run as root (an ordinary user runs the tests directly)" >&2; exit 2; }
id "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user"

# The user must reach the build tree and the test data: let it pass through the folders
# above them (search only, no listing), and read what is inside.
for dir in "$PWD" "$build"; do
  d=$dir
  while [ "$d" != / ]; do
    setpriv --reuid="$user" --regid="$user" --clear-groups test -x "$d" 2>/dev/null || chmod o+x "$d"
    d=$(dirname "$d")
  done
done
chmod -R o+rX "$PWD/tests/data" "$build"

home=$(mktemp -d)
chown "$user:" "$home"
trap 'rm -rf "$home"' EXIT
as_user() {
  setpriv --reuid="$user" --regid="$user" --clear-groups --reset-env \
    env HOME="$home" TMPDIR="$home" PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 LC_ALL=C.UTF-8 \
    QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$home" "$@"
}
[ "$(as_user id -u)" != 0 ] || { echo "test-unprivileged.sh: still root" >&2; exit 1; }

status=0
for t in tests/core/core_tests tests/build/build_tests tests/testrun/testrun_tests tests/gui/gui_tests \
  tests/windows/windows_tests; do
  [ -x "$build/$t" ] || continue
  echo "== $t as $user"
  (cd "$home" && as_user "$build/$t" --gtest_brief=1) || status=1
done
exit $status
