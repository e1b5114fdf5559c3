#!/usr/bin/env bash
# End-to-end checks of varnelAudioSDL, run on a private desktop by scripts/lib/with-desktop:
#
#   e2e.sh CASE PROGRAM PIXELS
#
# CASE is one of: window args nomic nox noglx xgone. PROGRAM is the executable, PIXELS the screenshot tool
# (tests/support/pixels.cpp). The window is 640x480 at (0, 0); the origin of the scene, under
# the cube, lands at its centre (320, 240).
set -euo pipefail

case_name=$1
program=$2
pixels=$3

source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e-lib.sh"
e2e_init varnelAudioSDL
fail_logs="out.txt err.txt xvfb.log"
pointer="320 240"

rule=$(printf '=%.0s' $(seq 95))
banner=$(printf '%s\nVarnel Audio Demo.\n%s\n\n' "$rule" "$rule"; echo x)
banner=${banner%x}

# Waits (up to 20 s, however slow the frames) until the picture has changed twice since this is
# called: the frame that made the second change started after the call, and has handled every
# event sent before it.
await_frames() {
  shot before
  for _ in 1 2; do
    for ((i = 0; ; i++)); do
      ((i < 100)) || fail "the picture stopped changing"
      sleep 0.2
      shot now
      cmp -s "$work/now.ppm" "$work/before.ppm" || break
    done
    mv "$work/now.ppm" "$work/before.ppm"
  done
}

# Standard output must be exactly the banner followed by $1.
expect_output() {
  local want="$banner$1" got
  got=$(cat "$work/out.txt"; echo x)
  got=${got%x}
  [[ $got == "$want" ]] || fail "standard output is not the banner${1:+ and the error line}"
}

case $case_name in
window)
  start
  expect_window_names varnel.ico
  size=$(xdotool getwindowgeometry "$wid" | sed -n 's/^ *Geometry: //p')
  [[ $size == 640x480 ]] || fail "window is $size, expected 640x480"
  expect_fixed_size 640 480

  # The recording plays at volume 0: with the 440 Hz tone on the microphone the speakers stay
  # silent. After a few half-second windows of the tone the cube has risen to its loudness.
  sleep 1
  rec speakers 1.5
  loud=$(level speakers)
  echo "RMS on the speakers while the microphone hears the tone: $loud"
  awk -v l="$loud" 'BEGIN { exit !(l < 0.001) }' || fail "the speakers are not silent ($loud): the recording is heard"
  sleep 1.5
  shot shot
  read -r cube _ <<<"$("$pixels" bright "$work/shot.ppm" 300 175 340 225 250)"
  read -r red _ <<<"$("$pixels" count "$work/shot.ppm" 0 0 640 480 255 0 0 80)"
  read -r green _ <<<"$("$pixels" count "$work/shot.ppm" 0 0 640 480 0 255 0 80)"
  echo "white pixels where the lifted cube stands $cube of 2000; wave plot: $red red, $green green"
  ((cube >= 700)) || fail "no white cube above the grid's centre ($cube white pixels)"
  ((red >= 100)) || fail "no red stretches of the wave plot ($red pixels)"
  ((green >= 100)) || fail "no green stretches of the wave plot ($green pixels)"

  # No key and no mouse button does anything: only the close request ends the program.
  xdotool key Escape q Return space
  xdotool click 1 click 2 click 3 click 4 click 5 mousemove --window "$wid" 100 100
  await_frames
  kill -0 "$pid" 2>/dev/null || fail "a key or a mouse button ended the program"

  # SDL turns SIGTERM into the window's close request: a normal end.
  quit
  expect_output ""
  ;;
args)
  # The program ignores its arguments, even ones that GLUT would take for its own options.
  program_args=(-sync -display)
  start
  sleep 1
  quit
  expect_output ""
  ;;
nomic)
  run_watching_for_windows
  echo "status $status"
  ((windows == 0)) || fail "a window opened although the audio set-up failed"
  ((status == 255)) || fail "exit status $status without a microphone, expected 255"
  expect_output $'FMOD error! (63) An error occured trying to initialize the recording device. \n'
  expect_audio_devices_closed
  ;;
nox)
  # DISPLAY unset, once with SDL's video driver chosen and once left to SDL (and no terminal
  # either); then DISPLAY naming a display where no X server listens.
  for driver in x11 ""; do
    run_without_terminal "$driver"
    expect_one_line "no display: DISPLAY is not set" "without DISPLAY"
    expect_output ""
  done
  display=$(absent_display)
  DISPLAY=$display run_without_terminal ""
  expect_one_line "cannot open display $display" "without an X server on $display"
  expect_output ""
  ;;
noglx)
  run_without_glx
  expect_one_sdl_error SDL_SetVideoMode "without OpenGL"
  expect_output ""
  ;;
xgone)
  x_server_gone
  expect_output ""
  ;;
*)
  echo "e2e.sh: unknown case $case_name" >&2
  exit 2
  ;;
esac
echo "PASS ($case_name)"
