// Mat4: a 4x4 matrix of Real, four Vec4 rows, row-major, acting on column vectors.
#ifndef VECMATH_MAT4_H
#define VECMATH_MAT4_H

#include <iosfwd>

#include "vecmath/Basics.h"
#include "vecmath/Vec3.h"
#include "vecmath/Vec4.h"

class Mat4
{
public:
    Mat4() {}
    Mat4(Real a, Real b, Real c, Real d,
         Real e, Real f, Real g, Real h,
         Real i, Real j, Real k, Real l,
         Real m, Real n, Real o, Real p);
    Mat4(const Mat4& m) = default;

    Mat4& operator=(const Mat4& m) = default;

    Vec4&       operator[](Int i)       { return row[i]; }
    const Vec4& operator[](Int i) const { return row[i]; }

    Void MakeZero();
    Void MakeDiag(Real k);
    Void MakeBlock(Real k);

    Mat4& MakeHRot(const Vec4& q);                 // from a quaternion (x, y, z, w); not normalised
    Mat4& MakeHRot(const Vec3& axis, Real theta);  // radians; the axis is not normalised
    Mat4& MakeHScale(const Vec3& s);
    Mat4& MakeHTrans(const Vec3& t);
    Mat4& Transpose();                             // in place: the result equals trans() of the old matrix
    Mat4& AddShift(const Vec3& t);

    Mat4& operator+=(const Mat4& m);
    Mat4& operator-=(const Mat4& m);
    Mat4& operator*=(const Mat4& m);
    Mat4& operator*=(Real s);
    Mat4& operator/=(Real s);

    Bool operator==(const Mat4& m) const;
    Bool operator!=(const Mat4& m) const;

    Mat4 operator+(const Mat4& m) const;
    Mat4 operator-(const Mat4& m) const;
    Mat4 operator-() const;
    Mat4 operator*(const Mat4& m) const;
    Mat4 operator*(Real s) const;
    Mat4 operator/(Real s) const;

protected:
    Vec4 row[4];
};

Vec4  operator*(const Mat4& m, const Vec4& v);  // column vector: m v
Vec4  operator*(const Vec4& v, const Mat4& m);  // row vector: v m
Vec4& operator*=(Vec4& v, const Mat4& m);       // v = v m

Mat4 oprod(const Vec4& a, const Vec4& b);
Mat4 trans(const Mat4& m);
Mat4 adj(const Mat4& m);   // cofactors, not transposed
Real trace(const Mat4& m);
Real det(const Mat4& m);
Mat4 inv(const Mat4& m);   // trans(adj(m)) / det, with no test of the determinant

std::ostream& operator<<(std::ostream& s, const Mat4& v);
std::istream& operator>>(std::istream& s, Mat4& v);

// The products, inline where Basics.h allows it, like the vectors' small operations: a call each
// costs a program's loop over its points more than the product itself. Element j of a row is the
// sum over k, in order, of its products: ((x0 y0 + x1 y1) + x2 y2) + x3 y3, every product and every
// partial sum rounded on its own (vlexact::rounded). A row of four is one register where the
// program is built for AVX, two pairs otherwise.
#if VECMATH_INLINE_OPS
namespace vlexact {
// A row is not the same type in a program built for AVX as in one that is not: each build's
// helpers are named apart (the inline namespace), so that a program whose units are built both
// ways never links a call of one kind to a helper of the other.
#if defined(__AVX__)
inline namespace avx {
#else
inline namespace sse2 {
#endif

#if defined(__AVX__)
typedef Real Quad __attribute__((vector_size(32)));
struct Row
{
    Quad q;
};
inline Row rowAt(const Real* p)
{
    Row r;
    __builtin_memcpy(&r.q, p, sizeof r.q);
    return r;
}
inline void setRow(Real* p, Row r) { __builtin_memcpy(p, &r.q, sizeof r.q); }
inline Row scaled(Row r, Real s) { return Row{times(r.q, Quad{s, s, s, s})}; }
inline Row plus(Row a, Row b) { return Row{vlexact::plus(a.q, b.q)}; }
// The rows become the columns.
inline void transpose(Row r[4])
{
    Quad t0 = {r[0].q[0], r[1].q[0], r[0].q[2], r[1].q[2]};
    Quad t1 = {r[0].q[1], r[1].q[1], r[0].q[3], r[1].q[3]};
    Quad t2 = {r[2].q[0], r[3].q[0], r[2].q[2], r[3].q[2]};
    Quad t3 = {r[2].q[1], r[3].q[1], r[2].q[3], r[3].q[3]};
    r[0].q = Quad{t0[0], t0[1], t2[0], t2[1]};
    r[1].q = Quad{t1[0], t1[1], t3[0], t3[1]};
    r[2].q = Quad{t0[2], t0[3], t2[2], t2[3]};
    r[3].q = Quad{t1[2], t1[3], t3[2], t3[3]};
}
#else
struct Row
{
    Pair lo, hi;
};
inline Row rowAt(const Real* p) { return Row{pairAt(p), pairAt(p + 2)}; }
inline void setRow(Real* p, Row r)
{
    setPair(p, r.lo);
    setPair(p + 2, r.hi);
}
inline Row scaled(Row r, Real s) { return Row{times(r.lo, pairOf(s)), times(r.hi, pairOf(s))}; }
inline Row plus(Row a, Row b)
{
    return Row{vlexact::plus(a.lo, b.lo), vlexact::plus(a.hi, b.hi)};
}
// Element i: ((m[i][0] v[0] + m[i][1] v[1]) + m[i][2] v[2]) + m[i][3] v[3], the columns of m
// combined (a loop over points gathers the columns once).
inline Row columnProduct(const Real* m, const Real* v)
{
    Pair r0l = pairAt(m), r0h = pairAt(m + 2), r1l = pairAt(m + 4), r1h = pairAt(m + 6);
    Pair r2l = pairAt(m + 8), r2h = pairAt(m + 10), r3l = pairAt(m + 12), r3h = pairAt(m + 14);
    Row c0 = {Pair{r0l[0], r1l[0]}, Pair{r2l[0], r3l[0]}};
    Row c1 = {Pair{r0l[1], r1l[1]}, Pair{r2l[1], r3l[1]}};
    Row c2 = {Pair{r0h[0], r1h[0]}, Pair{r2h[0], r3h[0]}};
    Row c3 = {Pair{r0h[1], r1h[1]}, Pair{r2h[1], r3h[1]}};
    Row sum = plus(scaled(c0, v[0]), scaled(c1, v[1]));
    sum = plus(sum, scaled(c2, v[2]));
    return plus(sum, scaled(c3, v[3]));
}
#endif

// ((v0 m0 + v1 m1) + v2 m2) + v3 m3, m0 to m3 the rows of m: element j is the sum over k, in
// order, of v[k] m[k][j]. (The rows are loaded here, where a loop over points finds them the same
// each time and keeps them in registers.)
inline Row combination(const Real* v, const Real* m)
{
    Row sum = plus(scaled(rowAt(m), v[0]), scaled(rowAt(m + 4), v[1]));
    sum = plus(sum, scaled(rowAt(m + 8), v[2]));
    return plus(sum, scaled(rowAt(m + 12), v[3]));
}

#if defined(__AVX__)
// Element i: ((m[i][0] v[0] + m[i][1] v[1]) + m[i][2] v[2]) + m[i][3] v[3], the columns of m
// combined (a loop over points gathers the columns once).
inline Row columnProduct(const Real* m, const Real* v)
{
    Row c[4];
    for (int k = 0; k < 4; k++)
        c[k] = rowAt(m + 4 * k);
    transpose(c);
    Row sum = plus(scaled(c[0], v[0]), scaled(c[1], v[1]));
    sum = plus(sum, scaled(c[2], v[2]));
    return plus(sum, scaled(c[3], v[3]));
}
#endif

} // inline namespace
} // namespace vlexact

VECMATH_INLINE Mat4 Mat4::operator*(const Mat4& m) const
{
    using namespace vlexact;
    const Real* b = &m.row[0][0];
    Row r0 = combination(&row[0][0], b), r1 = combination(&row[1][0], b);
    Row r2 = combination(&row[2][0], b), r3 = combination(&row[3][0], b);
    Mat4 r;
    setRow(&r.row[0][0], r0);
    setRow(&r.row[1][0], r1);
    setRow(&r.row[2][0], r2);
    setRow(&r.row[3][0], r3);
    return r;
}

// The product goes to a temporary first, so m *= m squares m.
VECMATH_INLINE Mat4& Mat4::operator*=(const Mat4& m) { return *this = *this * m; }

VECMATH_INLINE Vec4 operator*(const Mat4& m, const Vec4& v)
{
    using namespace vlexact;
    Vec4 r;
    setRow(&r[0], columnProduct(&m[0][0], &v[0]));
    return r;
}

VECMATH_INLINE Vec4 operator*(const Vec4& v, const Mat4& m)
{
    using namespace vlexact;
    Vec4 result;
    setRow(&result[0], combination(&v[0], &m[0][0]));
    return result;
}

// All four elements of v are read before any is written.
VECMATH_INLINE Vec4& operator*=(Vec4& v, const Mat4& m) { return v = v * m; }
#endif

#endif
