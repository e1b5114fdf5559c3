// Basic type names of the vector and matrix library and its three reports.
#ifndef VECMATH_BASICS_H
#define VECMATH_BASICS_H

#include <cmath>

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
