// Vec4: four Real components; a point carries its homogeneous weight in element 3.
#ifndef VECMATH_VEC4_H
#define VECMATH_VEC4_H

#include <iosfwd>

#include "vecmath/Basics.h"
#include "vecmath/Vec3.h"

class Vec4
{
public:
    Vec4() {}
    Vec4(Real x, Real y, Real z, Real w) { elt[0] = x; elt[1] = y; elt[2] = z; elt[3] = w; }
    Vec4(const Vec4& v) = default;

    Vec4& operator=(const Vec4& v) = default;

    Real&       operator[](Int i)       { return elt[i]; }
    const Real& operator[](Int i) const { return elt[i]; }

    // Element i becomes k, the other three 0. Reports an index outside 0..3.
    Vec4& MakeUnit(Int i, Real k);

    Vec4& operator+=(const Vec4& a);
    Vec4& operator-=(const Vec4& a);
    Vec4& operator*=(Real s);
    Vec4& operator/=(Real s);  // a division per element

    Vec4 operator+(const Vec4& a) const;
    Vec4 operator-(const Vec4& a) const;
    Vec4 operator-() const;
    Vec4 operator*(Real s) const;
    Vec4 operator/(Real s) const;  // a division per element

    Bool operator==(const Vec4& a) const;
    Bool operator!=(const Vec4& a) const;

protected:
    Real elt[4];
};

// The vector orthogonal to a, b and c: dot(d, cross(a, b, c)) is the determinant of the rows d, a, b, c.
Vec4 cross(const Vec4& a, const Vec4& b, const Vec4& c);
// The projection of a homogeneous point: the first three elements divided by the fourth.
Vec3 proj(const Vec4& v);

std::ostream& operator<<(std::ostream& s, const Vec4& v);
std::istream& operator>>(std::istream& s, Vec4& v);

// The small operations, inline where Basics.h allows it (see there). MakeUnit, == and !=, cross
// and proj are always compiled into the library.
#if VECMATH_INLINE_OPS
// Elements 0 and 1 as a pair, 2 and 3 as another.
VECMATH_INLINE Vec4& Vec4::operator+=(const Vec4& a)
{
    using namespace vlexact;
    setPair(elt, plus(pairAt(elt), pairAt(a.elt)));
    setPair(elt + 2, plus(pairAt(elt + 2), pairAt(a.elt + 2)));
    return *this;
}
VECMATH_INLINE Vec4& Vec4::operator-=(const Vec4& a)
{
    using namespace vlexact;
    setPair(elt, minus(pairAt(elt), pairAt(a.elt)));
    setPair(elt + 2, minus(pairAt(elt + 2), pairAt(a.elt + 2)));
    return *this;
}
VECMATH_INLINE Vec4& Vec4::operator*=(Real s)
{
    using namespace vlexact;
    setPair(elt, times(pairAt(elt), pairOf(s)));
    setPair(elt + 2, times(pairAt(elt + 2), pairOf(s)));
    return *this;
}
VECMATH_INLINE Vec4& Vec4::operator/=(Real s)
{
    using namespace vlexact;
    setPair(elt, over(pairAt(elt), pairOf(s)));
    setPair(elt + 2, over(pairAt(elt + 2), pairOf(s)));
    return *this;
}

VECMATH_INLINE Vec4 Vec4::operator+(const Vec4& a) const { return Vec4(*this) += a; }
VECMATH_INLINE Vec4 Vec4::operator-(const Vec4& a) const { return Vec4(*this) -= a; }
VECMATH_INLINE Vec4 Vec4::operator-() const { return Vec4(-elt[0], -elt[1], -elt[2], -elt[3]); }
VECMATH_INLINE Vec4 Vec4::operator*(Real s) const { return Vec4(*this) *= s; }
VECMATH_INLINE Vec4 Vec4::operator/(Real s) const { return Vec4(*this) /= s; }
#endif

#endif
