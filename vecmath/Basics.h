// Basic type names of the vector and matrix library and its three reports.
#ifndef VECMATH_BASICS_H
#define VECMATH_BASICS_H

#include <cfloat>
#include <cmath>

// The library gives, bit for bit, the results of its element-by-element formulas: each operation
// rounded to double, to nearest, with subnormal numbers kept. The functions that compute are
// compiled into the library with the library's own flags (no fused multiply-add, no fast math),
// except the fixed-size vectors' small operations and the products of Mat4, which are inline in
// their headers and kept exact there by the barrier below, whatever the flags of the program that
// includes them. The builds that would still change results are refused here:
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

// --- Inline, and exact ----------------------------------------------------------------------------
// The element-wise arithmetic, dot, len and norm of Vec2, Vec3 and Vec4, and the products of Mat4
// with Mat4 and Vec4, are inline: a call each would cost a program's loops two to four times their
// time. Inline, they are compiled with the program's flags, and -ffp-contract=fast (GCC's default)
// or clang's -ffp-contract=on would fuse a product with the sum it feeds into one multiply-add,
// rounded once instead of twice, wherever -march gives the processor's instruction. So every
// product, and every operand of a sum, passes through vlexact::rounded: an empty asm statement
// that takes the value in a register and hands it back. The compiler cannot see through it: it
// neither fuses a product with a sum before or after it, nor reorders sums around it, nor folds
// it, and the statement itself costs no instruction. (-ffp-contract=off set on the headers' code,
// by pragma or attribute, does not survive inlining into a caller built with -ffp-contract=fast;
// an optimize attribute keeps the call.) The same barrier gives every division a divisor of its
// own, and == compares bits: so clang's -fassociative-math, -freciprocal-math, -fno-signed-zeros
// and -fno-honor-nans, which it does not tell, change nothing either.
//
// Where the statement cannot be written (a processor other than x86-64, a compiler other than GCC
// or clang), or where GCC tells flags that would change the operations themselves
// (__ASSOCIATIVE_MATH__, __RECIPROCAL_MATH__, __NO_SIGNED_ZEROS__, __FINITE_MATH_ONLY__:
// -fassociative-math, -freciprocal-math, -fno-signed-zeros, -ffinite-math-only), the headers only
// declare them, and the program calls the library's own definitions: src/Vec4.cpp compiles the
// same text with VECMATH_OUT_OF_LINE, with the library's flags.
#if defined(__x86_64__) && defined(__GNUC__)
#define VECMATH_HAS_BARRIER 1
#else
#define VECMATH_HAS_BARRIER 0
#endif
#if defined(VECMATH_OUT_OF_LINE)
#define VECMATH_INLINE_OPS 1  // defined here, compiled into the library
#define VECMATH_INLINE
#elif VECMATH_HAS_BARRIER && !defined(__ASSOCIATIVE_MATH__) && !defined(__RECIPROCAL_MATH__) \
    && !defined(__NO_SIGNED_ZEROS__) && !(defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__)
#define VECMATH_INLINE_OPS 1  // defined here, inline
#define VECMATH_INLINE inline
#else
#define VECMATH_INLINE_OPS 0  // declared only: calls into the library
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

namespace vlexact {

// Two Reals in one register, side by side (the compilers' vector extension: an SSE2 register on
// x86-64), so that element-wise operations take two elements to an instruction.
typedef Real Pair __attribute__((vector_size(16)));

// The barrier: x, as the compiler must take it, an unknown value in a register, rounded to double
// (each lane of a Pair). Volatile, so that the compiler cannot merge two of them into one either:
// every division gets a divisor of its own, in which a compiler that may replace divisions by one
// value with multiplications by its reciprocal then finds no second use.
template <class T>
inline T rounded(T x)
{
#if VECMATH_HAS_BARRIER
    __asm__ __volatile__("" : "+x"(x));
#endif
    return x;
}

// One operation each, rounded on its own: no product fused with a sum, before or after, and a
// division by the divisor itself.
template <class T>
inline T times(T x, T y) { return rounded(x * y); }
template <class T>
inline T plus(T x, T y) { return rounded(x) + rounded(y); }
template <class T>
inline T minus(T x, T y) { return rounded(x) - rounded(y); }
template <class T>
inline T over(T x, T y) { return x / rounded(y); }

inline Pair pairAt(const Real* p)
{
    Pair v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}

inline void setPair(Real* p, Pair v)
{
    __builtin_memcpy(p, &v, sizeof v);
}

inline Pair pairOf(Real s) { return Pair{s, s}; }

// x == y as IEEE 754 has it (a NaN equals nothing, +0 equals -0), from the bits, so that a flag
// that lets the compiler assume there is no NaN (clang's -fno-honor-nans, which it does not tell)
// cannot change it.
inline Bool equal(Real x, Real y)
{
    unsigned long long a, b;
    __builtin_memcpy(&a, &x, sizeof a);
    __builtin_memcpy(&b, &y, sizeof b);
    const unsigned long long magnitude = ~(1ULL << 63), infinity = 0x7ffULL << 52;
    if ((a & magnitude) > infinity || (b & magnitude) > infinity)
        return false;
    return a == b || ((a | b) & magnitude) == 0;
}

} // namespace vlexact

// Reports of a broken precondition, written to the standard error stream.
// _Assert and _CheckRange prompt "Continue? [y/n]" and abort unless the answer is y;
// _Expect only warns.
Void _Assert(Int condition, const char* errorMessage, const char* sourceFile, Int line);
Void _Expect(Int condition, const char* warningMessage, const char* sourceFile, Int line);
Void _CheckRange(Int i, Int lowerBound, Int upperBound, const char* rangeMessage,
                 const char* sourceFile, Int line);

#endif
