#!/usr/bin/env bash
# End-to-end checks of varnel and varnelSteady, run on a private desktop by scripts/lib/with-desktop:
#
#   e2e.sh CASE PROGRAM PIXELS SEEDPROBE
#
# CASE is one of: window light pause newplant zoom resize seed nomic nox noglx lostaudio xgone.
# PROGRAM is the executable, PIXELS the screenshot tool built beside the tests, SEEDPROBE the
# library the seed case preloads to see the seed the program gives the random generator. The window
# is 800x600 at (0, 0); the camera looks at the origin, which lands at the window's centre: the stem
# grows above it, the roots below. What a case waits for after a key or a drag, it waits for by
# polling the screen, so that slow frames make it slower, not wrong; what depends on the frame rate
# itself is held by the unit tests.
set -euo pipefail

case_name=$1
program=$2
pixels=$3
seed_probe=${4:-}

source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e-lib.sh"
e2e_init varnel
pointer="400 300"
# Escape ends the program with status 0.
quit_key=Escape

plant_above() { "$pixels" plant "$work/$1.ppm" 250 100 550 300; }
plant_below() { "$pixels" plant "$work/$1.ppm" 250 300 550 500; }
plant_all() { "$pixels" plant "$work/$1.ppm" 150 50 650 550; }

# until_changed REF NAME X0 Y0 X1 Y1: shoots NAME every half second until it differs from REF in
# the region, for up to 10 s, so that slow frames only take longer; prints the changed pixels (0
# when nothing changed by then).
until_changed() {
  local changed=0
  for _ in $(seq 20); do
    sleep 0.5
    shot "$2"
    changed=$("$pixels" diff "$work/$1.ppm" "$work/$2.ppm" "$3" "$4" "$5" "$6")
    ((changed > 0)) && break
  done
  echo "$changed"
}

# until_true NAME TEST: shoots NAME every half second until the shell function TEST holds, for up
# to 10 s; fails when it never does.
until_true() {
  for _ in $(seq 20); do
    sleep 0.5
    shot "$1"
    "$2" && return 0
  done
  return 1
}

# paused_plant MIN WHEN: starts the program, lets the plant grow for 3 s, pauses it and shoots `a`;
# sets before to the plant's pixels there, and fails when they are fewer than MIN ("no plant WHEN").
paused_plant() {
  start
  sleep 3
  xdotool key p
  sleep 0.5
  shot a
  before=$(plant_all a)
  ((before >= $1)) || fail "no plant $2 ($before pixels)"
}

# The desktop's audio server goes away while the program runs: its next microphone read fails, so
# it ends through its error check with the one line and status 255 instead of growing on the last
# sound it heard.
lost_audio() {
  start
  sleep 2
  pactl exit || fail "could not stop the desktop's PulseAudio"
  local status
  await_end "the audio server went away"
  echo "status $status, last line: $(tail -n1 "$work/out.txt")"
  ((status == 255)) || fail "exit status $status after the audio server went away, expected 255"
  [[ $(tail -n1 "$work/out.txt") == 'FMOD error! (63) '* ]] || fail "no \"FMOD error! (63) \" line at the end"
  [[ $(grep -c '^FMOD error!' "$work/out.txt") == 1 ]] || fail "more than one error line"
  expect_audio_devices_closed
}

case $case_name in
lostaudio) lost_audio ;;
window)
  start
  expect_window_names
  size=$(xdotool getwindowgeometry "$wid" | sed -n 's/^ *Geometry: //p')
  [[ $size == 800x600 ]] || fail "window is $size, expected 800x600"
  sleep 4
  shot a
  stem=$(plant_above a)
  roots=$(plant_below a)
  read -r light _ <<<"$("$pixels" bright "$work/a.ppm" 0 0 800 600 250)"
  echo "stem pixels $stem, root pixels $roots, light pixels $light"
  ((stem >= 30)) || fail "no stem above the origin ($stem pixels)"
  ((roots >= 30)) || fail "no roots below the origin ($roots pixels)"
  ((light >= 20)) || fail "no light sphere ($light bright pixels)"
  quit
  ;;
light)
  start
  sleep 2
  shot a
  read -r count x0 y0 x1 y1 <<<"$("$pixels" bright "$work/a.ppm" 0 0 800 600 250)"
  ((count >= 20)) || fail "no light sphere before the key ($count bright pixels)"
  xdotool keydown Right
  sleep 1.5
  xdotool keyup Right
  sleep 0.3
  shot b
  left=$("$pixels" bright "$work/b.ppm" "$x0" "$y0" "$x1" "$y1" 250 | cut -d' ' -f1)
  echo "light at $x0,$y0-$x1,$y1 with $count pixels; $left left there after Right"
  ((left <= count / 4)) || fail "the light did not move away from $x0,$y0-$x1,$y1"
  changed=$("$pixels" diff "$work/a.ppm" "$work/b.ppm" "$x0" "$y0" "$x1" "$y1")
  ((changed > 0)) || fail "the picture did not change where the light was"
  # Released, the light slows to a stop within a second and stays where it stopped.
  sleep 1.5
  shot c
  sleep 1
  shot d
  read -r count x0 y0 x1 y1 <<<"$("$pixels" bright "$work/c.ppm" 0 0 800 600 250)"
  ((count >= 20)) || fail "no light sphere after the release ($count bright pixels)"
  still=$("$pixels" bright "$work/d.ppm" "$x0" "$y0" "$x1" "$y1" 250 | cut -d' ' -f1)
  echo "light after the release at $x0,$y0-$x1,$y1 with $count pixels; $still there a second later"
  ((still * 4 >= count * 3)) || fail "the light kept moving after Right was released"
  quit
  ;;
pause)
  # The wiring: P reaches the program and freezes the plant, P again lets it grow on. That the
  # pause stops both the growth and the stem's turn, whatever the analysis says, is the frame
  # tests' (test_varnel_frame): here a pause that left the stem turning would be missed whenever
  # the stem reached its limits before the picture settled, which depends on the frame rate.
  start
  sleep 2
  xdotool key p
  # The roots still turn toward their target while paused (their turn does not use the bend rate),
  # so wait until they have settled, however slow the frames are; from then on nothing may change.
  shot b
  settled=0
  for _ in $(seq 12); do
    sleep 1
    mv "$work/b.ppm" "$work/a.ppm"
    shot b
    changed=$("$pixels" diff "$work/a.ppm" "$work/b.ppm" 150 50 650 550)
    ((changed == 0)) && { settled=1; break; }
  done
  ((settled == 1)) || fail "the plant still changed after 12 s of pause ($changed pixels a second)"
  sleep 1
  shot a
  changed=$("$pixels" diff "$work/b.ppm" "$work/a.ppm" 150 50 650 550)
  echo "paused: $changed pixels changed in the plant's region"
  ((changed == 0)) || fail "the plant changed while paused ($changed pixels)"
  cp "$work/a.ppm" "$work/b.ppm"
  xdotool key p
  resumed=$(until_changed b c 150 50 650 550)
  echo "resumed: $resumed pixels changed"
  ((resumed > 0)) || fail "the plant did not grow on after the second P"
  quit
  ;;
newplant)
  paused_plant 60 "before Enter"
  xdotool key Return
  # Paused, the new plant has no length yet: most of the plant's pixels go, once a frame has run.
  replaced() { after=$(plant_all b); ((after * 2 < before)); }
  until_true b replaced || true
  echo "plant pixels before Enter $before, after $after"
  ((after * 2 < before)) || fail "Enter did not replace the plant ($before -> $after pixels)"
  quit
  ;;
zoom)
  paused_plant 40 "before the drag"
  # Right button dragged 300 pixels to the right: 15 units closer.
  xdotool mousemove --window "$wid" 400 300 mousedown 3
  xdotool mousemove --window "$wid" 550 300
  xdotool mousemove --window "$wid" 700 300 mouseup 3
  larger() { after=$("$pixels" plant "$work/b.ppm" 0 0 800 600); ((after * 10 > before * 13)); }
  until_true b larger || true
  echo "plant pixels before the drag $before, after $after"
  ((after * 10 > before * 13)) || fail "the plant did not grow larger on screen ($before -> $after)"
  quit
  ;;
resize)
  # A smaller window: the viewport and projection follow, so the origin, and the grid around it,
  # sit at its centre again (with the old viewport only a corner of the grid would show).
  start
  # SDL fixes no size for it: a window that may not be resized carries a maximum size equal to its
  # minimum in its size hints, which a window manager holds it to.
  hints=$(xprop -id "$wid" WM_NORMAL_HINTS)
  [[ $hints != *"maximum size"* ]] || fail "the window may not be resized: $hints"
  sleep 2
  xdotool windowsize --sync "$wid" 400 300 || xdotool windowsize "$wid" 400 300
  centred() {
    read -r width height < <(identify -format "%w %h\n" "$work/a.ppm")
    grid=$("$pixels" count "$work/a.ppm" 150 100 250 200 26 26 26 3)
    ((width == 400 && height == 300 && grid >= 1000))
  }
  until_true a centred || true
  echo "window ${width}x$height: $grid grid pixels around the centre"
  ((width == 400 && height == 300)) || fail "the window is ${width}x$height after the resize"
  ((grid >= 1000)) || fail "the grid is not around the new centre ($grid pixels)"
  # Keys go to the window under the pointer, which the smaller window left outside.
  xdotool mousemove --window "$wid" 200 150
  quit
  ;;
seed)
  # The random generator is seeded once, at start-up, with the time: each run grows a plant of its
  # own.
  [[ -n $seed_probe ]] || fail "no seed probe given"
  export SEED_PROBE_FILE=$work/seeds.txt
  preload=(env "LD_PRELOAD=${E2E_PRELOAD:+$E2E_PRELOAD }$seed_probe")
  before=$(date +%s)
  start
  for _ in $(seq 100); do [[ -s $SEED_PROBE_FILE ]] && break; sleep 0.1; done
  after=$(date +%s)
  quit
  [[ -s $SEED_PROBE_FILE ]] || fail "the random generator was never seeded"
  seeds=$(wc -l <"$SEED_PROBE_FILE")
  seed=$(head -n1 "$SEED_PROBE_FILE")
  echo "seeded $seeds time(s), with $seed, started between $before and $after"
  ((seeds == 1)) || fail "seeded $seeds times: $(tr '\n' ' ' <"$SEED_PROBE_FILE")"
  ((seed >= before && seed <= after)) || fail "the seed $seed is not the time of the start ($before..$after)"
  ;;
nomic)
  run_watching_for_windows
  ((windows == 0)) || fail "a window opened although the audio set-up failed"
  echo "status $status, output: $(head -c 200 "$work/out.txt")"
  ((status == 255)) || fail "exit status $status without a microphone, expected 255"
  grep -q '^FMOD error! (63) ' "$work/out.txt" || fail "no \"FMOD error! (63) \" line"
  [[ $(wc -l <"$work/out.txt") == 1 ]] || fail "more than the one error line on standard output"
  expect_audio_devices_closed
  ;;
nox)
  # DISPLAY unset, once with SDL's video driver chosen and once left to SDL (and no terminal
  # either); then DISPLAY naming a display where no X server listens.
  for driver in x11 ""; do
    run_without_terminal "$driver"
    expect_one_line "no display: DISPLAY is not set" "without DISPLAY"
  done
  display=$(absent_display)
  DISPLAY=$display run_without_terminal ""
  expect_one_line "cannot open display $display" "without an X server on $display"
  ;;
noglx)
  run_without_glx
  expect_one_sdl_error SDL_SetVideoMode "without OpenGL"
  ;;
xgone) x_server_gone ;;
*)
  echo "e2e.sh: unknown case $case_name" >&2
  exit 2
  ;;
esac
echo "PASS ($case_name)"
