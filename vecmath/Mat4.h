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
// Lanes I, J, K, L of a and b side by side (b's numbered 4 to 7).
template <int I, int J, int K, int L>
inline Quad lanes(Quad a, Quad b)
{
#if defined(__clang__) || __GNUC__ >= 12
    return __builtin_shufflevector(a, b, I, J, K, L);
#else
    auto at = [&](int n) { return n < 4 ? a[n] : b[n - 4]; };
    return Quad{at(I), at(J), at(K), at(L)};
#endif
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
#endif

// ((v0 r0 + v1 r1) + v2 r2) + v3 r3: element j is the sum over k, in order, of v[k] r_k[j].
inline Row combined(const Real* v, Row r0, Row r1, Row r2, Row r3)
{
    Row sum = plus(scaled(r0, v[0]), scaled(r1, v[1]));
    sum = plus(sum, scaled(r2, v[2]));
    return plus(sum, scaled(r3, v[3]));
}

// v m, the rows of m combined. (The rows are loaded here, where a loop over points finds them the
// same each time and keeps them in registers.)
inline Row combination(const Real* v, const Real* m)
{
    return combined(v, rowAt(m), rowAt(m + 4), rowAt(m + 8), rowAt(m + 12));
}

// m v, the columns of m combined: element i is ((m[i][0] v[0] + m[i][1] v[1]) + m[i][2] v[2]) +
// m[i][3] v[3]. (A loop over points gathers the columns once.)
inline Row columnProduct(const Real* m, const Real* v)
{
#if defined(__AVX__)
    Quad r0 = rowAt(m).q, r1 = rowAt(m + 4).q, r2 = rowAt(m + 8).q, r3 = rowAt(m + 12).q;
    Quad t0 = lanes<0, 4, 2, 6>(r0, r1), t1 = lanes<1, 5, 3, 7>(r0, r1);
    Quad t2 = lanes<0, 4, 2, 6>(r2, r3), t3 = lanes<1, 5, 3, 7>(r2, r3);
    return combined(v, Row{lanes<0, 1, 4, 5>(t0, t2)}, Row{lanes<0, 1, 4, 5>(t1, t3)},
                    Row{lanes<2, 3, 6, 7>(t0, t2)}, Row{lanes<2, 3, 6, 7>(t1, t3)});
#else
    Pair r0l = pairAt(m), r0h = pairAt(m + 2), r1l = pairAt(m + 4), r1h = pairAt(m + 6);
    Pair r2l = pairAt(m + 8), r2h = pairAt(m + 10), r3l = pairAt(m + 12), r3h = pairAt(m + 14);
    return combined(v, Row{Pair{r0l[0], r1l[0]}, Pair{r2l[0], r3l[0]}},
                    Row{Pair{r0l[1], r1l[1]}, Pair{r2l[1], r3l[1]}},
                    Row{Pair{r0h[0], r1h[0]}, Pair{r2h[0], r3h[0]}},
                    Row{Pair{r0h[1], r1h[1]}, Pair{r2h[1], r3h[1]}});
#endif
}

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
