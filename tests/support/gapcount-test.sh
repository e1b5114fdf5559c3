#!/usr/bin/env bash
# gapcount on a stereo recording with known silences:
#
#   gapcount-test.sh GAPCOUNT
#
# Only runs of exact zeros in both channels, of at least 5 ms (221 frames at 44100 Hz), between
# the first and the last sound count as gaps: not the silence before the sound starts or after it
# ends, not a run one frame too short, not a stretch where one channel alone is silent, and not a
# stretch that is merely very quiet.
set -euo pipefail
gapcount=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/gapcount-test.XXXXXX")
trap 'rm -rf "$work"' EXIT

# SoX's null input at the output's rate (else 48000 Hz, resampled) and without dither.
raw=(-D -r 44100 -c 2 -n -b 16 -e signed -t raw)
zeros() { sox "${raw[@]}" "$work/$1.raw" trim 0 "$2"s; }
sox "${raw[@]}" "$work/tone.raw" synth 0.1 sine 440 0 25 sine 660 0 25
sox "${raw[@]}" "$work/left-silent.raw" synth 0.1 sine 0 sine 660 0 25 gain -n -6
sox "${raw[@]}" "$work/quiet.raw" synth 0.1 square 100 square 100 gain -n -90
zeros lead 1000
zeros short 220
zeros five 221
zeros long 4410
zeros tail 2000
cat "$work"/{lead,tone,short,tone,left-silent,tone,quiet,tone,five,tone,long,tone,tail}.raw >"$work/rec.raw"

fail() { echo "FAIL: $*" >&2; exit 1; }
got=$("$gapcount" "$work/rec.raw" 2) || fail "status $? on a recording with sound"
echo "$got"
# The sound: six tones, the lone channel and the quiet stretch of 0.1 s each, and the three
# silences between them; the gaps' places count from the start of the recording.
want="0.91 s of sound, 2 gaps (longest 100.0 ms): 5.0 ms at 0.63 s, 100.0 ms at 0.73 s"
[[ $got == "$want" ]] || fail "expected: $want"

zeros none 44100
status=0
out=$("$gapcount" "$work/none.raw" 2) || status=$?
[[ $status == 1 && $out == "no sound in 1.00 s" ]] || fail "a silent recording: status $status, \"$out\""
echo "PASS"
