#!/usr/bin/env bash
# End-to-end checks of tessom, run on a private desktop by scripts/lib/with-desktop:
#
#   e2e.sh CASE PROGRAM PIXELS SOUNDS GAPCOUNT
#
# CASE is one of: window move sound latency nofile nox noglx xgone. PROGRAM is the executable,
# PIXELS the screenshot tool built beside the tests, SOUNDS the folder of the 17 sound files,
# GAPCOUNT the counter of silent gaps in a recording (scripts/lib/gapcount.c). The program runs
# in a scratch folder whose parent holds gameSounds/ (it loads "../gameSounds/gameSoundsN.aif").
# The window is 1200x600 at (0, 0); the camera looks level at the origin from 15 units away, so
# the flat red disc of the listener shows only once a left-button drag has tilted the view.
set -euo pipefail

case_name=$1
program=$2
pixels=$3
sounds=$4
gapcount=$5

source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e-lib.sh"
e2e_init tessom
run_dir=$work/run
pointer="600 300"

mkdir "$work/run"
# All 17 sounds in ../gameSounds, or only the first `1` .. `$1` of them.
sounds_up_to() {
  mkdir -p "$work/gameSounds"
  for n in $(seq "$1"); do cp "$sounds/gameSounds$n.aif" "$work/gameSounds/"; done
}

# Starts the program with all the sounds and waits for its window; sets pid and wid.
start() {
  sounds_up_to 17
  start_program
}

# Pixel count and mean position of a colour: red (the listener), green (unmarked emitters).
red() { "$pixels" colour "$work/$1.ppm" 255 0 0; }
green() { "$pixels" colour "$work/$1.ppm" 0 255 0; }

# A left-button drag 60 pixels down tilts the scene 30 degrees toward the viewer. Waits (up to
# 20 s, however slow the frames) for the frame that shows it, in screenshot `a`: the listener's
# disc lies flat and shows only then. Sets count, x0 and y0 to the disc's pixels and centre.
tilt() {
  xdotool mousemove --window "$wid" 600 300 mousedown 1
  xdotool mousemove --window "$wid" 600 330
  xdotool mousemove --window "$wid" 600 360 mouseup 1
  for _ in $(seq 100); do
    shot a
    read -r count x0 y0 <<<"$(red a)"
    ((count >= 200)) && return 0
    sleep 0.2
  done
  fail "no red listener disc after the drag that tilts the view ($count red pixels)"
}

# Waits until the picture has stood still for a whole second, after a released key's speed has
# had its half second to run down; sets count, x1 and y1 to where the disc then is.
await_rest() {
  sleep 0.6
  shot b
  for _ in $(seq 20); do
    sleep 1
    mv "$work/b.ppm" "$work/before.ppm"
    shot b
    if cmp -s "$work/b.ppm" "$work/before.ppm"; then
      x1='' y1=''
      read -r count x1 y1 <<<"$(red b)"
      return 0
    fi
  done
  fail "the disc did not come to rest"
}

# turn KEY: holds KEY down and lets it go, until the disc has come to rest at least 10 pixels
# along x from x0, or out of view; sets count, x1 and y1 to where it is then. How far a hold turns
# the listener depends on the frame rate (each frame turns it by a tenth of the key's speed, which
# grows with the time held), so the hold starts at 0.05 s and doubles each time: some hold moves
# the disc on any machine, none turns it half round.
turn() {
  local hold=0.05
  for _ in $(seq 8); do
    xdotool keydown "$1"
    sleep "$hold"
    xdotool keyup "$1"
    await_rest
    ((count == 0 || x1 - x0 >= 10 || x0 - x1 >= 10)) && return 0
    hold=$(awk -v h="$hold" 'BEGIN { print 2 * h }')
  done
  fail "the disc did not move with $1 (still at $x1,$y1)"
}

# Standard output: for each of the 50 emitters its draws and place, then a marker per frame. The
# places all lie on one sphere round the origin, each at the angles drawn for it (the ranges of
# the draws and the sphere's radius are the unit tests' to hold).
check_output() {
  awk '
    function fail(msg) { print "line " NR ": " msg ": " $0; bad = 1; exit 1 }
    function near(a, b) { return a - b <= 1e-4 * radius && b - a <= 1e-4 * radius }
    NR <= 300 {
      k = (NR - 1) % 6
      if (k == 0) { if ($0 !~ /^int y = [0-9]+$/) fail("not an azimuth"); y = $4 }
      if (k == 1) { if ($0 !~ /^int z = [0-9]+$/) fail("not an elevation"); z = $4 }
      if (k == 2) { if ($0 !~ /^randSound = [0-9]+$/) fail("not a sound index"); if ($3 > 16) fail("sound index over 16") }
      if (k >= 3 && $0 !~ /^pos\.[xyz] = -?[0-9]+\.[0-9][0-9][0-9][0-9][0-9][0-9]$/) fail("not a position")
      if (k == 3) x = $3
      if (k == 4) h = $3
      if (k == 5) {
        r = sqrt(x * x + h * h + $3 * $3)
        if (NR == 6) { radius = r; if (radius == 0) fail("no sphere round the origin") }
        if (!near(r, radius)) fail("not on the sphere of the first emitter (radius " radius ")")
        d = 3.141592653589793 / 180
        if (!near(x, radius * cos(z * d) * cos(y * d)) || !near(h, radius * sin(z * d)) ||
            !near($3, -radius * cos(z * d) * sin(y * d)))
          fail("not at the angles drawn for it")
      }
      next
    }
    { k = (NR - 301) % 3
      if ((k == 1 && $0 != " NEW FRAME ") || (k != 1 && $0 != "")) fail("not a frame marker line")
      if (k == 1) frames++ }
    END { if (bad) exit 1; if (frames < 2) { print "only " frames " frame markers"; exit 1 }
          print frames " frame markers after the 300 start-up lines" }
  ' "$1"
}

case $case_name in
window)
  start
  expect_window_names varnel.ico
  geometry=$(xdotool getwindowgeometry "$wid" | grep Geometry)
  [[ $geometry == *1200x600* ]] || fail "window $geometry, expected 1200x600"
  expect_fixed_size 1200 600
  # Escape is not among tessom's keys. The frame that shows the tilt has handled it too.
  xdotool key Escape
  tilt
  kill -0 "$pid" 2>/dev/null || fail "Escape ended the program"
  read -r greens _ <<<"$(green a)"
  echo "red pixels $count, green pixels $greens"
  ((greens >= 200)) || fail "no green emitter markers ($greens green pixels)"
  quit
  check_output "$work/out.txt" || fail "standard output is not as expected"

  # Each run seeds its draws with the time: a run started in a later second places its emitters
  # elsewhere.
  head -n 300 "$work/out.txt" >"$work/first.txt"
  second=$(date +%s)
  while (($(date +%s) <= second)); do sleep 0.1; done
  start
  quit
  [[ $(head -n 300 "$work/out.txt" | grep -c '^int y = ') == 50 ]] || fail "the second run did not place 50 emitters"
  head -n 300 "$work/out.txt" | cmp -s - "$work/first.txt" && fail "a second run placed its emitters as the first did"
  ;;
move)
  # Right turns the listener's azimuth up, which takes it from the x axis round behind the origin,
  # away from the camera: its disc moves left on the screen and stays in view. Left brings it
  # back. Once a key is let go, the disc comes to rest.
  start
  tilt
  turn Right
  echo "Right: disc from $x0,$y0 to $x1,$y1 ($count pixels)"
  ((count >= 200)) || fail "Right took the disc out of view, not round behind the origin"
  ((x1 < x0)) || fail "Right moved the disc to the right on the screen"
  x0=$x1 y0=$y1
  turn Left
  echo "Left: disc from $x0,$y0 to ${x1:-out of view},${y1:-} ($count pixels)"
  ((count == 0 || x1 > x0)) || fail "Left did not bring the disc back to the right"
  quit
  ;;
sound)
  # Nothing plays on the null sink before tessom starts; it plays its emitters once it runs.
  rec before 1.5
  start
  sleep 1
  rec after 1.5
  quit
  quiet=$(level before)
  loud=$(level after)
  echo "RMS on the speakers before tessom $quiet, while it runs $loud"
  awk -v q="$quiet" 'BEGIN { exit !(q < 0.001) }' || fail "the speakers were not silent before tessom ($quiet)"
  awk -v l="$loud" 'BEGIN { exit !(l > 0.005) }' || fail "the speakers are silent while tessom runs ($loud)"
  ;;
latency)
  # How far behind its mixing tessom's sound reaches the speakers, from PulseAudio's readings of
  # the program's output stream (data queued in the server plus the sink's own): deep enough to
  # ride out a busy machine's stalls of its threads (OpenAL's default depth of about 65 ms is
  # not), short enough that nobody hears the sound trail its picture. The gaps in the speakers'
  # recording of the same seconds are shown, not judged: on a busy machine some are expected.
  start
  sleep 1
  for _ in $(seq 20); do
    pactl list sink-inputs | awk '/Buffer Latency:/ {b = $3} /Sink Latency:/ {s = $3} END {if (b != "") print (b + s) / 1000}'
    sleep 0.25
  done >"$work/latency.txt" &
  sampler=$!
  rec speakers 5
  wait "$sampler"
  quit
  readings=$(wc -l <"$work/latency.txt")
  median=$(sort -n "$work/latency.txt" | awk '{v[NR] = $1} END {if (NR) printf "%.0f", v[int((NR + 1) / 2)]}')
  echo "latency: median $median ms of $readings readings; speakers: $("$gapcount" "$work/speakers.raw" 1 || true)"
  ((readings >= 10)) || fail "only $readings readings of the output stream's latency"
  ((median >= 85)) || fail "the output stream is only $median ms deep: a busy machine leaves gaps"
  ((median <= 150)) || fail "the sound reaches the speakers $median ms late"
  ;;
nofile)
  # The 17th sound is missing: the program stops on it, before any window.
  sounds_up_to 16
  run_watching_for_windows
  ((windows == 0)) || fail "a window opened although a sound file is missing"
  echo "status $status, output: $(head -c 200 "$work/out.txt")"
  ((status == 255)) || fail "exit status $status with a sound file missing, expected 255"
  [[ $(cat "$work/out.txt") == 'FMOD error! (22) File not found. ' ]] ||
    fail "standard output is not the one line \"FMOD error! (22) File not found. \""
  expect_audio_devices_closed
  ;;
nox)
  sounds_up_to 17
  # DISPLAY unset, once with SDL's video driver chosen and once left to SDL (and no terminal
  # either); then DISPLAY naming a display where no X server listens.
  for driver in x11 ""; do
    run_without_terminal "$driver"
    expect_one_line "no display: DISPLAY is not set" "without DISPLAY"
    [[ ! -s "$work/out.txt" ]] || fail "standard output is not empty"
  done
  display=$(absent_display)
  DISPLAY=$display run_without_terminal ""
  expect_one_line "cannot open display $display" "without an X server on $display"
  [[ ! -s "$work/out.txt" ]] || fail "standard output is not empty"
  ;;
noglx)
  sounds_up_to 17
  run_without_glx
  ((status == 1)) || fail "exit status $status without OpenGL, expected 1"
  grep -q '^SDL_SetVideoMode failed: .\+' "$work/err.txt" || fail "no line naming SDL_SetVideoMode and its error"
  [[ $(grep -c 'SDL_' "$work/err.txt") == 1 ]] || fail "expected exactly one SDL line on standard error"
  ;;
xgone) x_server_gone ;;
*)
  echo "e2e.sh: unknown case $case_name" >&2
  exit 2
  ;;
esac
echo "PASS ($case_name)"
