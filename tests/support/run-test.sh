#!/usr/bin/env bash
# End-to-end checks of scripts/run and of the README's example of running a program by hand:
#
#   run-test.sh CASE REPOSITORY BUILD
#
# BUILD is a build folder of REPOSITORY with the programs and tonefeed built.
#   failed-start  scripts/run tessom, from a copy of scripts/ in a tree without gameSounds/, so that
#                 tessom ends at start with its audio failure line: without a display (on the
#                 private desktop run makes) and with one. The copy's install-deps and a cmake
#                 first on PATH only say they ran; the build folder run uses holds links to BUILD's
#                 tessom and tonefeed.
#   headless      scripts/run tessom from such a copy, in a tree with the sounds, without a display:
#                 it finds the window, steers, saves the screenshot and ends with 0.
#   readme        the README's example under "Running a program by hand", run from REPOSITORY with
#                 BUILD for its build/mine (its build line left out: BUILD is built).
set -euo pipefail
case_name=$1 repo=$2 build=$3

scratch=${E2E_SCRATCH:-${TMPDIR:-/tmp}}
mkdir -p "$scratch"
work=$(mktemp -d "$scratch/run-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL ($case_name): $*" >&2; exit 1; }

# A tree of its own with a copy of scripts/ that neither installs nor builds: its install-deps
# and a cmake first on PATH only say they ran, and the build folder run uses holds links to
# BUILD's tessom and tonefeed.
make_tree() {
  tree=$work/tree
  mkdir -p "$tree/build/release/bin" "$tree/build/release/libexec" "$work/bin"
  cp -R "$repo/scripts" "$tree/"
  printf '#!/bin/sh\necho "install-deps ran" >&2\n' >"$tree/scripts/install-deps"
  printf '#!/bin/sh\necho "cmake ran" >&2\n' >"$work/bin/cmake"
  chmod +x "$tree/scripts/install-deps" "$work/bin/cmake"
  ln -s "$build/bin/tessom" "$tree/build/release/bin/tessom"
  ln -s "$build/libexec/tonefeed" "$tree/build/release/libexec/tonefeed"
  export PATH=$work/bin:$PATH
}

case $case_name in
failed-start)
  make_tree

  # Without a display. run waits up to 15 s for a window; a program that has ended is noticed at
  # once, well within the 12 s given here.
  status=0
  timeout 12 env -u DISPLAY "$tree/scripts/run" tessom >"$work/out.txt" 2>"$work/err.txt" || status=$?
  cat "$work/err.txt"
  ((status != 124)) || fail "scripts/run still waited for a window 12 s after tessom had ended"
  ((status == 255)) || fail "scripts/run ended with status $status, not tessom's 255"
  grep -q '^run: tessom ended with status 255 before it opened a window' "$work/err.txt" ||
    fail "scripts/run does not say that tessom ended before its window, and with which status"
  grep -qx 'FMOD error! (22) File not found. ' "$work/err.txt" || fail "scripts/run does not show tessom's output"
  ! grep -qi 'tone\|microphone' "$work/err.txt" || fail "scripts/run speaks of a tone, though tessom does not listen"

  # On a desktop run starts the program itself, which ends with its line and status again.
  status=0
  "$tree/scripts/lib/with-desktop" --no-mic -- "$tree/scripts/run" tessom >"$work/out.txt" 2>"$work/err.txt" ||
    status=$?
  cat "$work/err.txt"
  ((status == 255)) || fail "scripts/run on a desktop ended with status $status, not tessom's 255"
  grep -q '^run: tessom runs until you close its window' "$work/err.txt" || fail "scripts/run did not run tessom"
  [[ $(cat "$work/out.txt") == 'FMOD error! (22) File not found. ' ]] || fail "tessom's output is not its audio failure line"
  ;;
headless)
  make_tree
  ln -s "$repo/gameSounds" "$tree/gameSounds"
  status=0
  timeout 60 env -u DISPLAY "$tree/scripts/run" tessom >"$work/out.txt" 2>"$work/err.txt" || status=$?
  cat "$work/err.txt"
  ((status == 0)) || fail "scripts/run ended with status $status"
  grep -q '^run: tessom opened its window' "$work/err.txt" || fail "scripts/run did not find tessom's window"
  grep -q '^run: screenshot of tessom saved to ' "$work/out.txt" || fail "scripts/run does not say where the picture is"
  [[ $(head -c 8 "$tree/out/tessom.png" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] ||
    fail "no PNG picture in out/tessom.png"
  grep -q 'NEW FRAME' "$tree/out/tessom.log" || fail "tessom's output is not in out/tessom.log"
  ;;
readme)
  # shellcheck disable=SC2016 # the backquotes are Markdown's
  example=$(sed -n '/^### Running a program by hand/,/^## /p' "$repo/README.md" |
    sed -n '/^```sh$/,/^```$/{/^```/d; /^cmake --build /d; p}')
  [[ -n $example ]] || fail "no example under \"Running a program by hand\" in README.md"
  echo "$example"
  status=0
  (cd "$repo" && eval "${example//build\/mine/$build}") >"$work/out.txt" 2>"$work/err.txt" || status=$?
  echo "status $status; standard output:"
  cat "$work/out.txt"
  ((status == 0)) || fail "the example ended with status $status: $(head -c 300 "$work/err.txt")"
  grep -qx 'Varnel Audio Demo.' "$work/out.txt" || fail "the example did not print varnelAudioSDL's banner"
  ;;
*)
  echo "run-test.sh: unknown case $case_name" >&2
  exit 2
  ;;
esac
echo "PASS ($case_name)"
