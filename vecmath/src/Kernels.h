// The library's inner loops: the cofactors, determinant and inverse of Mat4, and the row
// operations of the variable-size products and of the general inverse. (The products of Mat4 are
// in vecmath/Mat4.h.)
//
// Two doubles travel together in one vector register (the compiler's vector extension, SSE2 on
// x86-64). Every element is still computed with the same operations in the same order as the
// plain formula it stands for: the pairs only put two such elements side by side, never two terms
// of one sum. Nothing here is fused (the library is built with -ffp-contract=off) and no sum is
// reassociated, so the results are bit for bit those of the element-by-element formulas.
//
// Internal to the library: only the library's own sources include this header, so the code is
// always compiled with the library's flags, whatever its callers use.
#ifndef VECMATH_SRC_KERNELS_H
#define VECMATH_SRC_KERNELS_H

#include <cstddef>
#include <cstring>

#include "vecmath/Basics.h"

namespace vlkernel {

typedef double Pair __attribute__((vector_size(16)));

inline Pair load(const Real* p)
{
    Pair v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void store(Real* p, Pair v)
{
    std::memcpy(p, &v, sizeof v);
}

// Four Reals: a row of a 4x4 matrix, or a Vec4, in one AVX register.
typedef Real Quad __attribute__((vector_size(32)));

// r[0..3] = lo, hi: two stores of 16 bytes, or (Wide, only in code built for AVX) one of 32 (see
// wideStores in Kernels.cpp).
template <bool Wide>
inline __attribute__((always_inline)) void store4(Real* r, Pair lo, Pair hi)
{
    if constexpr (Wide) {
        Quad q = {lo[0], lo[1], hi[0], hi[1]};
        std::memcpy(r, &q, sizeof q);
    } else {
        store(r, lo);
        store(r + 2, hi);
    }
}

// The four rows of a 4x4 matrix r from f(i, lo, hi), which gives row i as two pairs.
template <bool Wide, class F>
inline __attribute__((always_inline)) void mat4Rows(Real* r, F f)
{
    for (int i = 0; i < 4; i++) {
        Pair lo, hi;
        f(i, lo, hi);
        store4<Wide>(r + 4 * i, lo, hi);
    }
}

// Whether the processor has AVX, as found when the library's static objects are initialised
// (false until then: a program that computes in its own static initialisation gets the 16-byte
// stores, with the same results).
extern const bool wideStores;

inline Pair splat(Real x)
{
    return Pair{x, x};
}

inline Pair lows(Pair a, Pair b)
{
    return Pair{a[0], b[0]};
}

inline Pair highs(Pair a, Pair b)
{
    return Pair{a[1], b[1]};
}

// --- 4x4 -----------------------------------------------------------------------------------
// A 4x4 matrix is 16 contiguous Reals, row by row.

// The cofactors of a 4x4 matrix, one column at a time, as two pairs: lanes (row 0, row 1) and
// (row 2, row 3). Row k of the cofactors is (-1)^k cross() of the three other rows, and cross(a,
// b, c) expands the 2x2 minors of b and c along a:
//   m01 = b0 c1 - b1 c0, m02 = b0 c2 - b2 c0, m03 = b0 c3 - b3 c0,
//   m12 = b1 c2 - b2 c1, m13 = b1 c3 - b3 c1, m23 = b2 c3 - b3 c2;
//   element 0 =   (a1 m23 - a2 m13) + a3 m12
//   element 1 = -((a0 m23 - a2 m03) + a3 m02)
//   element 2 =   (a0 m13 - a1 m03) + a3 m01
//   element 3 = -((a0 m12 - a1 m02) + a2 m01)
// Rows 0 and 1 share the minors of rows 2 and 3 and expand along rows 1 and 0; rows 2 and 3
// expand along row 0 the minors of rows 1 and 3, and of rows 1 and 2. The signs of both lanes
// of column j are (s, -s), s = + for an even j: a negation is exact, so the two signs of a
// negated cross() cancel bit for bit.
struct Cofactors
{
    Pair upper[4];  // column j: (cofactor (0, j), cofactor (1, j))
    Pair lower[4];  // column j: (cofactor (2, j), cofactor (3, j))
};

// cross(a, b, c) in lane 0 and -cross(a, b, c) in lane 1, each lane with its own a, b and c
// (element k of a in a[k]); out[j] is element j.
inline void crossPairs(const Pair a[4], const Pair b[4], const Pair c[4], Pair out[4])
{
    Pair m01 = b[0] * c[1] - b[1] * c[0];
    Pair m02 = b[0] * c[2] - b[2] * c[0];
    Pair m03 = b[0] * c[3] - b[3] * c[0];
    Pair m12 = b[1] * c[2] - b[2] * c[1];
    Pair m13 = b[1] * c[3] - b[3] * c[1];
    Pair m23 = b[2] * c[3] - b[3] * c[2];
    const Pair plusMinus = {1.0, -1.0}, minusPlus = {-1.0, 1.0};
    out[0] = ((a[1] * m23 - a[2] * m13) + a[3] * m12) * plusMinus;
    out[1] = ((a[0] * m23 - a[2] * m03) + a[3] * m02) * minusPlus;
    out[2] = ((a[0] * m13 - a[1] * m03) + a[3] * m01) * plusMinus;
    out[3] = ((a[0] * m12 - a[1] * m02) + a[2] * m01) * minusPlus;
}

// Element k of row r in both lanes.
inline void splatRow(const Real* r, Pair out[4])
{
    for (int k = 0; k < 4; k++)
        out[k] = splat(r[k]);
}

// Element k of rows r (lane 0) and s (lane 1).
inline void pairRows(const Real* r, const Real* s, Pair out[4])
{
    Pair rl = load(r), rh = load(r + 2), sl = load(s), sh = load(s + 2);
    out[0] = lows(rl, sl);
    out[1] = highs(rl, sl);
    out[2] = lows(rh, sh);
    out[3] = highs(rh, sh);
}

inline void mat4Cofactors(const Real* m, Cofactors& c)
{
    const Real* r0 = m;
    const Real* r1 = m + 4;
    const Real* r2 = m + 8;
    const Real* r3 = m + 12;
    Pair a[4], b[4], d[4];

    // Rows 0 and 1: cross(r1, r2, r3) and -cross(r0, r2, r3).
    pairRows(r1, r0, a);
    splatRow(r2, b);
    splatRow(r3, d);
    crossPairs(a, b, d, c.upper);

    // Rows 2 and 3: cross(r0, r1, r3) and -cross(r0, r1, r2).
    splatRow(r0, a);
    splatRow(r1, b);
    pairRows(r3, r2, d);
    crossPairs(a, b, d, c.lower);
}

// The cofactors (not transposed) into r, a row at a time.
template <bool Wide>
inline __attribute__((always_inline)) void mat4Adj(const Real* m, Real* r)
{
    Cofactors c;
    mat4Cofactors(m, c);
    store4<Wide>(r, lows(c.upper[0], c.upper[1]), lows(c.upper[2], c.upper[3]));
    store4<Wide>(r + 4, highs(c.upper[0], c.upper[1]), highs(c.upper[2], c.upper[3]));
    store4<Wide>(r + 8, lows(c.lower[0], c.lower[1]), lows(c.lower[2], c.lower[3]));
    store4<Wide>(r + 12, highs(c.lower[0], c.lower[1]), highs(c.lower[2], c.lower[3]));
}

// The determinant along row 0: ((m00 c0 + m01 c1) + m02 c2) + m03 c3, c = cross(r1, r2, r3),
// the cofactors of row 0. Only row 0 of the cofactors is formed.
inline Real mat4Det(const Real* m)
{
    const Real* r1 = m + 4;
    const Real* r2 = m + 8;
    const Real* r3 = m + 12;
    // The minors of rows 2 and 3 as pairs: (m01, m23), (m02, m13), (m03, m12).
    Pair bl = load(r2), bh = load(r2 + 2), cl = load(r3), ch = load(r3 + 2);
    Pair m01_23 = lows(bl, bh) * highs(cl, ch) - highs(bl, bh) * lows(cl, ch);
    Pair m02_13 = bl * ch - bh * cl;
    Pair chSwap = Pair{ch[1], ch[0]}, bhSwap = Pair{bh[1], bh[0]};
    Pair m03_12 = bl * chSwap - bhSwap * cl;

    Real m01 = m01_23[0], m23 = m01_23[1], m02 = m02_13[0], m13 = m02_13[1];
    Real m03 = m03_12[0], m12 = m03_12[1];
    // Elements 0 and 1 of cross(r1, r2, r3), then 2 and 3, each before its sign.
    Pair c01 = (Pair{r1[1], r1[0]} * splat(m23) - splat(r1[2]) * Pair{m13, m03})
               + splat(r1[3]) * Pair{m12, m02};
    Pair c23 = (splat(r1[0]) * Pair{m13, m12} - splat(r1[1]) * Pair{m03, m02})
               + Pair{r1[3], r1[2]} * splat(m01);
    c01 = c01 * Pair{1.0, -1.0};
    c23 = c23 * Pair{1.0, -1.0};
    Pair p01 = load(m) * c01, p23 = load(m + 2) * c23;
    return ((p01[0] + p01[1]) + p23[0]) + p23[1];
}

// r = trans(adj(m)) / d, d = ((m00 A00 + m01 A01) + m02 A02) + m03 A03 with A = adj(m): 16
// divisions by d.
template <bool Wide>
inline __attribute__((always_inline)) void mat4Inverse(const Real* m, Real* r)
{
    Cofactors c;
    mat4Cofactors(m, c);
    Real d = m[0] * c.upper[0][0];
    d = d + m[1] * c.upper[1][0];
    d = d + m[2] * c.upper[2][0];
    d = d + m[3] * c.upper[3][0];
    Pair dd = splat(d);
    for (int i = 0; i < 4; i++)
        store4<Wide>(r + 4 * i, c.upper[i] / dd, c.lower[i] / dd);
}

// r = cross(a, b, c): lane 0 of the cofactors' pairwise cross.
template <bool Wide>
inline __attribute__((always_inline)) void vec4Cross(const Real* a, const Real* b, const Real* c,
                                                     Real* r)
{
    Pair pa[4], pb[4], pc[4], out[4];
    splatRow(a, pa);
    splatRow(b, pb);
    splatRow(c, pc);
    crossPairs(pa, pb, pc, out);
    store4<Wide>(r, lows(out[0], out[1]), lows(out[2], out[3]));
}

// --- Variable sizes ------------------------------------------------------------------------

// r[j] = (...((0 + v[0] m[0][j]) + v[1] m[1][j]) + ...) + v[k-1] m[k-1][j] for j below cols:
// the vector-matrix product summed from 0 in row order. m has k rows of stride elements each.
void rowsTimesMatrix(const Real* a, size_t aStride, size_t rows, const Real* m, size_t mStride,
                     size_t k, size_t cols, Real* r, size_t rStride);

// r[i] = (...((0 + m[i][0] v[0]) + m[i][1] v[1]) + ...) for j below n, i below rows.
void matrixTimesColumn(const Real* m, size_t stride, size_t rows, const Real* v, size_t n,
                       Real* r);

// dst[k] = dst[k] - f src[k] for k below n.
void subtractScaled(Real* dst, const Real* src, Real f, size_t n);

// dst[k] = dst[k] / d for k below n.
void divideBy(Real* dst, Real d, size_t n);

} // namespace vlkernel

#endif
