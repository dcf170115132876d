#!/usr/bin/env bash
# Sourced by the Windows build scripts: velmor_unpack_astyle BUILD unpacks the prebuilt static
# Artistic Style library for MinGW into BUILD/astyle-mingw once (it is never rebuilt).
# The tarball comes from $VELMOR_WINDOWS_ASTYLE_TARBALL, else from ../shared/windows/.
velmor_unpack_astyle() {
  local build=$1
  local root
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  local tarball=${VELMOR_WINDOWS_ASTYLE_TARBALL:-$root/../shared/windows/astyle-mingw-3.1-static.tar.xz}
  local dir=$build/astyle-mingw
  # The stamp is written after tar has finished, so a cut-off unpacking is redone.
  if [ ! -f "$dir/.unpacked" ]; then
    if [ ! -f "$tarball" ]; then
      echo "the static Artistic Style for Windows is missing: $tarball" >&2
      return 1
    fi
    mkdir -p "$build"
    rm -rf "$dir"
    tar -xJf "$tarball" -C "$build"
    if [ ! -f "$dir/lib/libastyle.a" ]; then
      echo "$tarball holds no astyle-mingw/lib/libastyle.a" >&2
      return 1
    fi
    touch "$dir/.unpacked"
  fi
}
