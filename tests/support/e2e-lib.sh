# shellcheck shell=bash
# What the end-to-end scripts share, sourced by each after it has read its arguments into
# case_name and program. Every program under test opens one window captioned "varnel".
#
#   e2e_init NAME   makes the scratch folder $work (NAME-e2e.XXXXXX in $E2E_SCRATCH, which the build
#                   sets to a folder of the build tree, else in $TMPDIR or /tmp) and removes it, with
#                   any program or X server still running, when the script ends. A test killed for
#                   taking too long leaves its folder behind, where the next build can see it.
#
# Settings a script may make after e2e_init:
#   run_dir      the folder the program runs in (default: the current one)
#   program_args the arguments (an array) that run_in_background hands the program (default: none)
#   pointer      "X Y": where start puts the pointer in the window, so that keys reach it (there is
#                no window manager); unset, the pointer stays where it is
#   quit_key     the key that ends the program; unset, quit sends SIGTERM, which SDL turns into the
#                window's close request
#   fail_logs    the files in $work that fail shows (default: out.txt err.txt)

: "${case_name:?set case_name before sourcing e2e-lib.sh}"
: "${program:?set program before sourcing e2e-lib.sh}"
program_args=()

e2e_init() {
  local scratch=${E2E_SCRATCH:-${TMPDIR:-/tmp}}
  mkdir -p "$scratch"
  work=$(mktemp -d "$scratch/$1-e2e.XXXXXX")
  pid=
  xvfb_pid=
  trap e2e_cleanup EXIT
}

e2e_cleanup() {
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

fail() {
  echo "FAIL ($case_name): $*" >&2
  local f
  for f in ${fail_logs:-out.txt err.txt}; do
    f=$work/$f
    [[ -s $f ]] && { echo "--- $(basename "$f"):" >&2; head -c 2000 "$f" >&2; }
  done
  exit 1
}

# The libraries the program (and only the program) is started with: $E2E_PRELOAD, which the
# sanitizer build sets.
preload=()
[[ -n ${E2E_PRELOAD:-} ]] && preload=(env "LD_PRELOAD=$E2E_PRELOAD")

# Runs the program in $run_dir with no input, standard output to $work/out.txt and standard error
# to $work/err.txt. Arguments come before the program: a command that runs it (env ...).
run() {
  (cd "${run_dir:-.}" && exec ${preload[@]+"${preload[@]}"} "$@" "$program" >"$work/out.txt" 2>"$work/err.txt" </dev/null)
}

# As run, in the background; sets pid to the program's own process id (the subshell execs it).
run_in_background() {
  (cd "${run_dir:-.}" &&
    exec ${preload[@]+"${preload[@]}"} "$program" ${program_args[@]+"${program_args[@]}"} \
      >"$work/out.txt" 2>"$work/err.txt" </dev/null) &
  pid=$!
}

# Starts the program and waits for its window; sets pid and wid.
start_program() {
  run_in_background
  # The mapped window only: SDL first makes a window with the caption, which it replaces by
  # another when the OpenGL visual differs from the screen's default.
  wid=$(timeout 15 xdotool search --sync --onlyvisible --name '^varnel$' 2>/dev/null | head -n1) || true
  [[ -n $wid ]] || fail "no window with the caption \"varnel\""
  if [[ -n ${pointer:-} ]]; then
    # shellcheck disable=SC2086 # "X Y": two arguments
    xdotool mousemove --window "$wid" $pointer
  fi
}

# A script redefines start when its program needs more before it starts.
start() { start_program; }

# A screenshot of the window: $work/NAME.ppm.
shot() {
  xwd -id "$wid" -silent | convert xwd:- "ppm:$work/$1.ppm"
}

# Ends the program (with $quit_key, or the close request) and checks that it ends within 10 s
# with status 0.
quit() {
  local how
  if [[ -n ${quit_key:-} ]]; then
    xdotool key "$quit_key"
    how=$quit_key
  else
    kill -TERM "$pid"
    how="the close request"
  fi
  local status
  await_end "$how"
  [[ $status == 0 ]] || fail "exit status $status after $how, expected 0"
  expect_audio_devices_closed
}

# Waits up to 10 s for the program to end after WHAT, and fails, naming WHAT, when it does not;
# sets status to its exit status.
await_end() {
  status=0
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "still running 10 s after $1"
  wait "$pid" || status=$?
  pid=
}

# Checks that the program closed its audio devices on its way out, however it ended: OpenAL Soft
# warns on standard error about every device still open when it is unloaded ("AL lib: (EE)
# alc_cleanup: 1 device not closed").
expect_audio_devices_closed() {
  local warning
  warning=$(grep -E 'alc_cleanup|devices? not closed' "$work/err.txt" || true)
  [[ -z $warning ]] || fail "audio devices left open at exit: $warning"
}

# rec NAME SECONDS: records the speakers (the null sink's monitor) for SECONDS into $work/NAME.raw,
# mono 16-bit at 44100 Hz. The first recording after PulseAudio starts may come back empty: it
# tries again.
rec() {
  for _ in 1 2 3; do
    timeout "$2" parec -d speakers.monitor --raw --format=s16le --rate=44100 --channels=1 \
      --latency-msec=20 >"$work/$1.raw" || true
    [[ -s "$work/$1.raw" ]] && return 0
  done
  fail "nothing recorded from the speakers ($1)"
}

# level NAME: the RMS amplitude (0 to 1) of the recording $work/NAME.raw.
level() { sox -t raw -r 44100 -e signed -b 16 -c 1 "$work/$1.raw" -n stat 2>&1 | awk '/^RMS +amplitude/ {print $3}'; }

# Checks the window's caption ("varnel") and, when given ICON, its icon name.
# shellcheck disable=SC2120 # ICON may be left out
expect_window_names() {
  local name icon
  name=$(xprop -id "$wid" WM_NAME)
  [[ $name == *'"varnel"'* ]] || fail "caption is $name"
  if [[ -n ${1:-} ]]; then
    icon=$(xprop -id "$wid" WM_ICON_NAME)
    [[ $icon == *"\"$1\""* ]] || fail "icon name is $icon"
  fi
}

# Runs the program to its end, watching for a window until then; sets status, and windows to 1
# when a window opened (else 0).
# shellcheck disable=SC2034 # windows: the caller reads it
run_watching_for_windows() {
  run_in_background
  windows=0
  while kill -0 "$pid" 2>/dev/null; do
    xdotool search --name '^varnel$' >/dev/null 2>&1 && windows=1
    sleep 0.02
  done
  status=0
  wait "$pid" || status=$?
  pid=
}

# Runs the program to its end with no terminal and SDL's video driver set to DRIVER ("": left to
# SDL); sets status and shows it with the start of standard error.
run_without_terminal() {
  local setting
  if [[ -n $1 ]]; then setting=(SDL_VIDEODRIVER="$1"); else setting=(-u SDL_VIDEODRIVER); fi
  status=0
  run env -u TERM "${setting[@]}" || status=$?
  echo "driver '$1': status $status, error: $(head -c 200 "$work/err.txt")"
}

# expect_one_sdl_error CALL WITHOUT: checks that the program ended with status 1 and exactly one
# line on standard error, "CALL failed: " and SDL's error; WITHOUT ("without OpenGL") says in the
# message what it ran without.
expect_one_sdl_error() {
  ((status == 1)) || fail "exit status $status $2, expected 1"
  [[ $(wc -l <"$work/err.txt") == 1 ]] || fail "expected exactly one line on standard error"
  grep -q "^$1 failed: .\\+" "$work/err.txt" || fail "the line does not name $1 and its error"
}

# expect_one_line LINE WITHOUT: checks that the program ended with status 1 and that standard error
# holds LINE alone; WITHOUT ("without DISPLAY") says in the message what it ran without.
expect_one_line() {
  ((status == 1)) || fail "exit status $status $2, expected 1"
  [[ $(cat "$work/err.txt") == "$1" ]] || fail "standard error is not the one line \"$1\" $2"
}

# A display name (":N") where no X server listens.
absent_display() {
  local n=900
  while [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]]; do n=$((n + 1)); done
  echo ":$n"
}

# Starts an X server of our own, with OPTIONS added to its command line, and points DISPLAY at it;
# sets xvfb_pid; its log is $work/xvfb.log. The script runs under with-desktop --no-x, which still
# gives PulseAudio.
start_xvfb() {
  exec 3>"$work/displayfd"
  # -noreset: SDL probes the display with one connection and then opens another; a server that
  # resets when its last client leaves may refuse the second.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset "$@" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 100); do grep -q '[0-9]' "$work/displayfd" 2>/dev/null && break; sleep 0.1; done
  DISPLAY=":$(head -n1 "$work/displayfd" | tr -d '[:space:]')"
  export DISPLAY
  for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
  xdotool getdisplaygeometry >/dev/null 2>&1 || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
}

# Starts an X server without OpenGL (GLX), as start_xvfb.
start_xvfb_without_glx() { start_xvfb -extension GLX; }

# The X server goes away under the running program: Xlib ends it with its own message. Checks
# that it ends within 10 s, not with status 0, and that it closed its audio devices on the way.
x_server_gone() {
  start_xvfb
  start
  sleep 1
  kill "$xvfb_pid"
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=
  local status
  await_end "the X server went away"
  echo "status $status, error: $(head -c 300 "$work/err.txt")"
  ((status != 0)) || fail "exit status 0 after the X server went away"
  expect_audio_devices_closed
}

# Runs the program to its end on an X server without OpenGL (the script runs under with-desktop
# --no-x, which still gives PulseAudio): the window's GL mode cannot be set. Sets status and shows
# it with the start of standard error.
run_without_glx() {
  start_xvfb_without_glx
  status=0
  run || status=$?
  echo "status $status, error: $(head -c 200 "$work/err.txt")"
}

# expect_fixed_size W H: checks that the window asks for exactly W x H pixels, so that it cannot
# be resized.
expect_fixed_size() {
  local hints
  hints=$(xprop -id "$wid" WM_NORMAL_HINTS)
  [[ $hints == *"minimum size: $1 by $2"* && $hints == *"maximum size: $1 by $2"* ]] ||
    fail "the window may be resized: $hints"
}
