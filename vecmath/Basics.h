// Basic type names of the vector and matrix library and its three reports.
#ifndef VECMATH_BASICS_H
#define VECMATH_BASICS_H

#include <cfloat>
#include <cmath>

// The library gives, bit for bit, the results of its element-by-element formulas: each operation
// rounded to double, to nearest, with subnormal numbers kept. Every function that computes is
// compiled into the library with the library's own flags (no fused multiply-add, no fast math);
// the headers hold only construction and element access, so the flags of a program that includes
// them cannot change a result. The builds that would still change results are refused here:
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD != 0
#error "vecmath: this build computes with excess precision (FLT_EVAL_METHOD is not 0, as with -m32 or -mfpmath=387, the x87 unit), which changes the library's results: build with -msse2 -mfpmath=sse"
#endif
#if defined(__FAST_MATH__)
#error "vecmath: fast math (-ffast-math or -Ofast) turns on flush-to-zero for the whole program, which changes the library's results wherever a number is subnormal: build without it"
#endif
// GCC tells -funsafe-math-optimizations by these two; like fast math it links the start-up code
// that turns on flush-to-zero (clang tells nothing: see the README).
#if defined(__ASSOCIATIVE_MATH__) && defined(__RECIPROCAL_MATH__)
#error "vecmath: -funsafe-math-optimizations (or -fassociative-math with -freciprocal-math) turns on flush-to-zero for the whole program, which changes the library's results: build without it"
#endif

typedef double       Double;
typedef Double       Real;
typedef int          Int;
typedef unsigned int UInt;
typedef bool         Bool;
typedef void         Void;

// abs(Real) is the standard library's own: a second global abs(double) would clash with
// the one <stdlib.h> declares. It clears the sign, so abs(-0.0) is +0.
using std::abs;

// Reports of a broken precondition, written to the standard error stream.
// _Assert and _CheckRange prompt "Continue? [y/n]" and abort unless the answer is y;
// _Expect only warns.
Void _Assert(Int condition, const char* errorMessage, const char* sourceFile, Int line);
Void _Expect(Int condition, const char* warningMessage, const char* sourceFile, Int line);
Void _CheckRange(Int i, Int lowerBound, Int upperBound, const char* rangeMessage,
                 const char* sourceFile, Int line);

#endif
