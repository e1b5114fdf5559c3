#!/usr/bin/env bash
# The design note's line on common_window, held against the targets that link it:
#
#   design-links-test.sh DESIGN_NOTE TARGET...
#
# TARGETs: every target whose link libraries name common_window. The four programs are "the
# program executables" of the line; any other must be named on it, and every target it names must
# link the library.
set -euo pipefail
note=$1
shift
line=$(grep -m1 '^shared  *common_window (' "$note") || { echo "FAIL: no line on common_window in $note"; exit 1; }
echo "$line"
echo "linked by: $*"
failures=0
for target in "$@"; do
  case $target in
    varnel | varnelSteady | tessom | varnelAudioSDL) named='the program executables' ;;
    *) named=$target ;;
  esac
  [[ $line == *"$named"* ]] && continue
  echo "FAIL: $target links common_window, and the line does not say so"
  failures=$((failures + 1))
done
for named in $(grep -o '\btest_[A-Za-z_]*' <<<"$line" || true); do
  [[ " $* " == *" $named "* ]] && continue
  echo "FAIL: the line names $named, which does not link common_window"
  failures=$((failures + 1))
done
((failures == 0))
