#!/usr/bin/env bash
# End-to-end checks of varnelAudioSDL, run on a private desktop by scripts/lib/with-desktop:
#
#   e2e.sh CASE PROGRAM PIXELS
#
# CASE is one of: window nomic nox noglx. PROGRAM is the executable, PIXELS the screenshot tool
# built beside varnel's tests. The window is 640x480 at (0, 0); the origin of the scene, under
# the cube, lands at its centre (320, 240).
set -euo pipefail

case_name=$1
program=$2
pixels=$3

work=$(mktemp -d /tmp/varnelAudioSDL-e2e.XXXXXX)
pid=
xvfb_pid=
cleanup() {
  local rc=$?
  for p in $pid $xvfb_pid; do
    if kill -0 "$p" 2>/dev/null; then
      kill "$p" 2>/dev/null || true
      wait "$p" 2>/dev/null || true
    fi
  done
  rm -rf "$work"
  exit $rc
}
trap cleanup EXIT

fail() {
  echo "FAIL ($case_name): $*" >&2
  for f in "$work"/out.txt "$work"/err.txt "$work"/xvfb.log; do
    [[ -s $f ]] && { echo "--- $(basename "$f"):" >&2; head -c 2000 "$f" >&2; }
  done
  exit 1
}

rule=$(printf '=%.0s' $(seq 95))
banner=$(printf '%s\nVarnel Audio Demo.\n%s\n\n' "$rule" "$rule"; echo x)
banner=${banner%x}

# Standard output must be exactly the banner followed by $1.
expect_output() {
  local want="$banner$1" got
  got=$(cat "$work/out.txt"; echo x)
  got=${got%x}
  [[ $got == "$want" ]] || fail "standard output is not the banner${1:+ and the error line}"
}

case $case_name in
window)
  "$program" >"$work/out.txt" 2>"$work/err.txt" </dev/null &
  pid=$!
  wid=$(timeout 15 xdotool search --sync --name '^varnel$' 2>/dev/null | head -n1) || true
  [[ -n $wid ]] || fail "no window with the caption \"varnel\""
  name=$(xprop -id "$wid" WM_NAME)
  [[ $name == *'"varnel"'* ]] || fail "caption is $name"
  icon=$(xprop -id "$wid" WM_ICON_NAME)
  [[ $icon == *'"varnel.ico"'* ]] || fail "icon name is $icon"
  size=$(xdotool getwindowgeometry "$wid" | sed -n 's/^ *Geometry: //p')
  [[ $size == 640x480 ]] || fail "window is $size, expected 640x480"

  # A few half-second windows of the 440 Hz tone: the cube has risen to the tone's loudness.
  sleep 4
  xwd -id "$wid" -silent | convert xwd:- "ppm:$work/shot.ppm"
  read -r cube _ <<<"$("$pixels" bright "$work/shot.ppm" 300 175 340 225 250)"
  read -r red _ <<<"$("$pixels" count "$work/shot.ppm" 0 0 640 480 255 0 0 80)"
  read -r green _ <<<"$("$pixels" count "$work/shot.ppm" 0 0 640 480 0 255 0 80)"
  echo "white pixels where the lifted cube stands $cube of 2000; wave plot: $red red, $green green"
  ((cube >= 700)) || fail "no white cube above the grid's centre ($cube white pixels)"
  ((red >= 100)) || fail "no red stretches of the wave plot ($red pixels)"
  ((green >= 100)) || fail "no green stretches of the wave plot ($green pixels)"

  # SDL turns SIGTERM into the window's close request: a normal end.
  kill -TERM "$pid"
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "still running 10 s after the close request"
  status=0
  wait "$pid" || status=$?
  pid=
  ((status == 0)) || fail "exit status $status after the close request, expected 0"
  expect_output ""
  ;;
nomic)
  "$program" >"$work/out.txt" 2>"$work/err.txt" </dev/null &
  pid=$!
  windows=0
  while kill -0 "$pid" 2>/dev/null; do   # watch for a window until the program ends
    xdotool search --name '^varnel$' >/dev/null 2>&1 && windows=1
    sleep 0.02
  done
  status=0
  wait "$pid" || status=$?
  pid=
  echo "status $status"
  ((windows == 0)) || fail "a window opened although the audio set-up failed"
  ((status == 255)) || fail "exit status $status without a microphone, expected 255"
  expect_output $'FMOD error! (63) An error occured trying to initialize the recording device. \n'
  ;;
nox)
  # Once with SDL's video driver chosen, once left to SDL (and no terminal either).
  for driver in x11 ""; do
    status=0
    if [[ -n $driver ]]; then setting=(SDL_VIDEODRIVER="$driver"); else setting=(-u SDL_VIDEODRIVER); fi
    env -u TERM "${setting[@]}" "$program" >"$work/out.txt" 2>"$work/err.txt" </dev/null || status=$?
    echo "driver '${driver}': status $status, error: $(head -c 200 "$work/err.txt")"
    ((status == 1)) || fail "exit status $status without an X server, expected 1"
    [[ $(wc -l <"$work/err.txt") == 1 ]] || fail "expected exactly one line on standard error"
    grep -q '^SDL_Init failed: .\+' "$work/err.txt" || fail "the line does not name SDL_Init and its error"
    expect_output ""
  done
  ;;
noglx)
  # An X server without OpenGL (run under with-desktop --no-x, which still gives a microphone):
  # the window's GL mode cannot be set.
  exec 3>"$work/displayfd"
  # -noreset: SDL probes the display with one connection and then opens another; a server that
  # resets when its last client leaves may refuse the second.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset -extension GLX >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 100); do grep -q '[0-9]' "$work/displayfd" 2>/dev/null && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$work/displayfd" | tr -d '[:space:]')"
  for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
  xdotool getdisplaygeometry >/dev/null 2>&1 || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  status=0
  "$program" >"$work/out.txt" 2>"$work/err.txt" </dev/null || status=$?
  echo "status $status, error: $(head -c 200 "$work/err.txt")"
  ((status == 1)) || fail "exit status $status without OpenGL, expected 1"
  [[ $(wc -l <"$work/err.txt") == 1 ]] || fail "expected exactly one line on standard error"
  grep -q '^SDL_SetVideoMode failed: .\+' "$work/err.txt" || fail "the line does not name SDL_SetVideoMode and its error"
  expect_output ""
  ;;
*)
  echo "e2e.sh: unknown case $case_name" >&2
  exit 2
  ;;
esac
echo "PASS ($case_name)"
