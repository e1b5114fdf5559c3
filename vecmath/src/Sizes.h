// The operands' sizes of the variable-size operations.
//
// An operation whose operands are too small for it (a right operand shorter than the left, a
// source smaller than the view it is assigned to, ...) reports it through _Assert, with a message
// that names the operation, before it touches any element. The check is one comparison of sizes
// per operation. After a y answer it reads and writes nothing past either operand: an in-place
// operation leaves its target as it was, a result keeps the shape it would have had with every
// element NaN, a number is NaN, == gives false and != true. Operands larger than needed are not
// reported: the operation walks the counts of its target or left operand.
#ifndef VECMATH_SRC_SIZES_H
#define VECMATH_SRC_SIZES_H

#include <limits>

#include "vecmath/Basics.h"

// Whether the operands fit; when they do not, the report (which returns only after a y).
inline bool operandsFit(bool fit, const char* message, const char* sourceFile, Int line)
{
    if (__builtin_expect(!fit, 0))
        _Assert(0, message, sourceFile, line);
    return fit;
}

// What a result holds where an operand had no value to give.
constexpr Real noValue = std::numeric_limits<Real>::quiet_NaN();

#endif
