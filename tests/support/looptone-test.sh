#!/usr/bin/env bash
# scripts/measure-gaps's control on a private desktop (scripts/lib/with-desktop): the looping tone
# reaches the speakers, as a 440 Hz sine.
#
#   looptone-test.sh LOOPTONE GAPCOUNT
set -euo pipefail
looptone=$1 gapcount=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/looptone-test.XXXXXX")
"$looptone" 2>"$work/err.txt" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
sleep 1
kill -0 "$pid" 2>/dev/null || fail "looptone ended: $(cat "$work/err.txt")"
timeout 2 parec -d speakers.monitor --raw --format=s16le --rate=44100 --channels=1 >"$work/rec.raw" || true
"$gapcount" "$work/rec.raw" 1 || fail "no sound on the speakers"
# Zero crossings a second over the samples that sound: twice the tone's frequency. The exact
# zeros are left out, so that a gap of silence (the machine stopping for a moment, which gapcount
# reports above) does not count as time in which the tone did not cross.
crossings=$(od -An -v -td2 -w2 "$work/rec.raw" | awk '$1 != 0 {
    if (n++ && (($1 > 0) != (last > 0))) c++; last = $1 }
  END { printf "%.0f", n ? c * 44100 / n / 2 : 0 }')
echo "the speakers play $crossings Hz"
((crossings > 430 && crossings < 450)) || fail "expected 440 Hz"
echo "PASS"
