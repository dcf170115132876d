# Sourced by the Wine stages: the environment of a Wine prefix of a build folder's own, with
# Russian code pages (ANSI 1251, OEM 866), made once and then reused. The caller defines say()
# and fail().   velmor_wine_prefix BUILD_DIR [--windows-programs]
# --windows-programs: Wine's fonts copied in and windows framed by Wine itself, for programs
# with windows of their own on a display without a window manager.
velmor_wine_prefix() {
  local build=$1 programs=${2:-}
  unset LC_ALL LANGUAGE
  export LANG=ru_RU.UTF-8
  export WINEPREFIX=$build/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEARCH=win64
  [ -f "$WINEPREFIX/.velmor-ready-2" ] && return 0
  say "making the Wine prefix $WINEPREFIX"
  rm -rf "$WINEPREFIX"
  timeout 300 wineboot -i </dev/null >/dev/null 2>&1 || fail "wineboot did not set the prefix up"
  timeout 120 wineserver -w || fail "wineserver did not finish the prefix set-up"
  # A program that crashes ends with its exception code, as on Windows with the crash report
  # turned off, instead of waiting for Wine's debugger: under load winedbg can take minutes to
  # attach, and the program's parent waits on it all that time. The debugger named here does
  # not exist, so Wine starts none and ends the program at once.
  timeout 60 wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
    /v Debugger /d 'velmor-no-debugger.exe' /f </dev/null >/dev/null 2>&1 ||
    fail "cannot turn Wine's crash debugger off"
  timeout 60 wineserver -w || fail "wineserver did not finish the prefix set-up"
  if [ "$programs" = --windows-programs ]; then
    # Wine does not find the fonts of fonts-wine by itself: without them text falls back to a serif.
    cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" ||
      fail "cannot copy Wine's fonts (fonts-wine) into the prefix"
    # No window manager on the virtual display: Wine then places, frames and maximises the
    # windows itself, so a main window is shown maximised with its title bar, as on Windows.
    timeout 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null \
      >/dev/null 2>&1 || fail "cannot set Wine's X11 driver to unmanaged windows"
    timeout 60 wineserver -w || fail "wineserver did not finish the prefix set-up"
  fi
  touch "$WINEPREFIX/.velmor-ready-2"
}
