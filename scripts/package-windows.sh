#!/usr/bin/env bash
# Makes the Windows portable zip and the installer from the cross build of
# scripts/build-windows-exe.sh, both named with the project's version:
#   <build>/package/Velmor-<version>-windows-x64.zip   (Velmor.exe, velmor-console.exe, key_ccpp.ini,
#                                                        compiler_hints.txt, ПРОЧТИ.txt and the
#                                                        marker portable.txt; nothing else)
#   <build>/package/Velmor-<version>-setup.exe           (Debian's nsis, makensis)
# Usage: scripts/package-windows.sh [build folder]   (default: build-winexe; built when missing)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build-winexe}
case "$build" in /*) ;; *) build=$root/$build ;; esac
fail() { echo "package-windows.sh: $*" >&2; exit 1; }
for tool in zip makensis x86_64-w64-mingw32-strip; do
  command -v "$tool" >/dev/null || fail "$tool not found (scripts/setup.sh --windows installs it)"
done

[ -f "$build/bin/Velmor.exe" ] || bash scripts/build-windows-exe.sh "$build"
version=$(sed -n 's/^project(Velmor VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || fail "no project VERSION in CMakeLists.txt"

out=$build/package
stage=$out/Velmor-$version
rm -rf "$out"
mkdir -p "$stage"
for f in Velmor.exe velmor-console.exe key_ccpp.ini compiler_hints.txt; do
  [ -f "$build/bin/$f" ] || fail "$build/bin/$f is missing"
  cp "$build/bin/$f" "$stage/"
done
# The build keeps its symbols for debugging; the shipped copies go without them.
x86_64-w64-mingw32-strip --strip-unneeded "$stage/Velmor.exe" "$stage/velmor-console.exe"
cp packaging/windows/ПРОЧТИ.txt "$stage/"
# Only the zip is portable: the installer does not ship the marker.
cp packaging/windows/portable.txt "$out/portable.txt"
cp "$build/resources/windows/velmor.ico" "$out/velmor.ico"

zipfile=$out/Velmor-$version-windows-x64.zip
# Names are stored in UTF-8 with the flag that tells Windows' own unpacker so.
(cd "$stage" && LC_ALL=C.UTF-8 zip -q -X "$zipfile" Velmor.exe velmor-console.exe key_ccpp.ini compiler_hints.txt ПРОЧТИ.txt)
(cd "$out" && LC_ALL=C.UTF-8 zip -q -X "$zipfile" portable.txt)
echo "Made $zipfile"

setup=$out/Velmor-$version-setup.exe
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$setup" \
  packaging/windows/velmor.nsi
[ -f "$setup" ] || fail "makensis made no $setup"
echo "Made $setup"
