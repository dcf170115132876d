# Sourced by the stages that drive Velmor.exe under Wine with xdotool: polling with a bound, and
# making the main window ($main_window) active for keys. The caller defines fail.

# wait_until <seconds> <what> <command...>: polls the command; fails the stage when time runs out.
wait_until() {
  local limit=$1 what=$2
  shift 2
  local end=$((SECONDS + limit))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || fail "$what (waited ${limit} s)"
    sleep 0.2
  done
}

# Wine gives keys only to its active window, and an X focus change does not activate an
# unmanaged window once another (a console) was active: a click does, as on Windows. It goes to
# an empty spot of the toolbar panel, right of "F-", where it changes nothing, and is repeated
# until Wine draws the title bar as active (blue, not gray).
caption_is_active() {
  local pixel
  pixel=$(import -window root -crop 1x1+600+8 +repage -depth 8 txt:- 2>/dev/null | tail -1)
  [[ $pixel =~ \(([0-9]+),([0-9]+),([0-9]+) ]] || return 1
  [ $((BASH_REMATCH[3] - BASH_REMATCH[1])) -gt 80 ]
}
activate_main_window() {
  xdotool windowfocus "$main_window" 2>/dev/null
  xdotool mousemove 1000 55 click 1
  sleep 0.2
  caption_is_active
}
