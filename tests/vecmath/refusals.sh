#!/usr/bin/env bash
# usage: refusals.sh INCLUDE_DIR
#
# The builds the vector library's headers refuse at compile time: a one-line program that includes
# them, compiled with each flag that would change the library's results, must fail with a message
# that names the flag, with GCC (g++) and with clang (clang++-14 or clang++). Where a compiler
# cannot build even a program without the library with that flag (excess precision through -m32
# needs the 32-bit C library's headers), the case is skipped and says so. The same program without
# the flag must compile, so that a failure is the headers' refusal and nothing else.
set -uo pipefail
include=${1:?usage: refusals.sh INCLUDE_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '#include "vecmath/VecMath.h"\n' >"$work/program.cpp"
printf '#include <cfloat>\n#include <cmath>\n' >"$work/control.cpp"

passed=0 failed=0 skipped=0
fail() { echo "FAILED: $*"; failed=$((failed + 1)); }

compilers=(g++)
if command -v clang++-14 >/dev/null; then compilers+=(clang++-14); else compilers+=(clang++); fi

for cxx in "${compilers[@]}"; do
  if ! command -v "$cxx" >/dev/null; then
    fail "$cxx: not found"
    continue
  fi
  if ! "$cxx" -std=c++17 -fsyntax-only -I"$include" "$work/program.cpp" 2>"$work/err"; then
    fail "$cxx: the program does not compile without a refused flag: $(head -n 3 "$work/err")"
    continue
  fi
  # flag: the flag as the message must name it
  cases=(-ffast-math -Ofast -mfpmath=387 -m32)
  [[ $cxx == g++* ]] && cases+=(-funsafe-math-optimizations)
  for flag in "${cases[@]}"; do
    if ! "$cxx" -std=c++17 -fsyntax-only "$flag" "$work/control.cpp" 2>/dev/null; then
      echo "skipped: $cxx cannot build with $flag here"
      skipped=$((skipped + 1))
      continue
    fi
    if "$cxx" -std=c++17 -fsyntax-only "$flag" -I"$include" "$work/program.cpp" 2>"$work/err"; then
      fail "$cxx $flag: compiled"
    elif ! grep -q -- "error.*vecmath:.*$flag" "$work/err"; then
      fail "$cxx $flag: refused without naming $flag: $(grep -m 1 error "$work/err")"
    else
      echo "passed: $cxx $flag: $(grep -m 1 -o -- 'vecmath:.*' "$work/err" | cut -c 1-100)..."
      passed=$((passed + 1))
    fi
  done
done
echo "$passed passed, $failed failed, $skipped skipped"
((failed == 0))
