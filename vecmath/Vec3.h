// Vec3: three Real components.
#ifndef VECMATH_VEC3_H
#define VECMATH_VEC3_H

#include <cmath>
#include <iosfwd>

#include "vecmath/Basics.h"

// A three-element Real vector with unchecked indexing, compound and binary arithmetic,
// element-wise equality, dot product, length and normalisation. When VECMATH_INLINE_OPS is set,
// each compound operator works on elements 0 and 1 as one pair through the vlexact helpers and on
// element 2 alone. Each binary operator copies *this and applies the matching compound operator,
// so both forms give identical results.
class Vec3
{
public:
    // Leaves all three elements unset.
    Vec3() {}
    Vec3(Real x, Real y, Real z) { elt[0] = x; elt[1] = y; elt[2] = z; }
    Vec3(const Vec3& v) = default;

    Vec3& operator=(const Vec3& v) = default;

    // No bounds check: i must be 0, 1 or 2.
    Real&       operator[](Int i)       { return elt[i]; }
    const Real& operator[](Int i) const { return elt[i]; }

    Vec3& operator+=(const Vec3& a);
    Vec3& operator-=(const Vec3& a);
    Vec3& operator*=(Real s);
    Vec3& operator/=(Real s);  // a division per element

    Vec3 operator+(const Vec3& a) const;
    Vec3 operator-(const Vec3& a) const;
    Vec3 operator-() const;
    Vec3 operator*(Real s) const;
    Vec3 operator/(Real s) const;  // a division per element

    Bool operator==(const Vec3& a) const;
    Bool operator!=(const Vec3& a) const;

protected:
    Real elt[3];
};

Real dot(const Vec3& a, const Vec3& b);  // (a[0] b[0] + a[1] b[1]) + a[2] b[2]
Real len(const Vec3& v);                 // sqrt(dot(v, v))
Vec3 norm(const Vec3& v);                // v / len(v), with no test of the length

std::ostream& operator<<(std::ostream& s, const Vec3& v);
std::istream& operator>>(std::istream& s, Vec3& v);

// The small operations, inline where Basics.h allows it (see there).
#if VECMATH_INLINE_OPS
// Elements 0 and 1 as a pair, element 2 alone.
VECMATH_INLINE Vec3& Vec3::operator+=(const Vec3& a)
{
    using namespace vlexact;
    // Both pairs are read before the store and a.elt[2] is read on its own, so v += v doubles
    // every element of v.
    setPair(elt, plus(pairAt(elt), pairAt(a.elt)));
    elt[2] = plus(elt[2], a.elt[2]);
    return *this;
}
VECMATH_INLINE Vec3& Vec3::operator-=(const Vec3& a)
{
    using namespace vlexact;
    setPair(elt, minus(pairAt(elt), pairAt(a.elt)));
    elt[2] = minus(elt[2], a.elt[2]);
    return *this;
}
VECMATH_INLINE Vec3& Vec3::operator*=(Real s)
{
    using namespace vlexact;
    setPair(elt, times(pairAt(elt), pairOf(s)));
    elt[2] = times(elt[2], s);
    return *this;
}
VECMATH_INLINE Vec3& Vec3::operator/=(Real s)
{
    using namespace vlexact;
    setPair(elt, over(pairAt(elt), pairOf(s)));
    elt[2] = over(elt[2], s);
    return *this;
}

VECMATH_INLINE Vec3 Vec3::operator+(const Vec3& a) const { return Vec3(*this) += a; }
VECMATH_INLINE Vec3 Vec3::operator-(const Vec3& a) const { return Vec3(*this) -= a; }
// Built directly from the negated elements, not through a compound operator.
VECMATH_INLINE Vec3 Vec3::operator-() const { return Vec3(-elt[0], -elt[1], -elt[2]); }
VECMATH_INLINE Vec3 Vec3::operator*(Real s) const { return Vec3(*this) *= s; }
VECMATH_INLINE Vec3 Vec3::operator/(Real s) const { return Vec3(*this) /= s; }

VECMATH_INLINE Bool Vec3::operator==(const Vec3& a) const
{
    using vlexact::equal;
    // Stops at the first element that differs.
    return equal(elt[0], a.elt[0]) && equal(elt[1], a.elt[1]) && equal(elt[2], a.elt[2]);
}
VECMATH_INLINE Bool Vec3::operator!=(const Vec3& a) const { return !(*this == a); }

VECMATH_INLINE Real dot(const Vec3& a, const Vec3& b)
{
    using namespace vlexact;
    return plus(plus(times(a[0], b[0]), times(a[1], b[1])), times(a[2], b[2]));
}
VECMATH_INLINE Real len(const Vec3& v) { return std::sqrt(dot(v, v)); }
// For (3, 0, 4): len is 5 and the result is (0.6, 0, 0.8); a zero vector divides by a zero length.
VECMATH_INLINE Vec3 norm(const Vec3& v) { return v / len(v); }
#endif

#endif
