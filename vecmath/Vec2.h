// Vec2: two Real components.
#ifndef VECMATH_VEC2_H
#define VECMATH_VEC2_H

#include <cmath>
#include <iosfwd>

#include "vecmath/Basics.h"

// A two-element Real vector with unchecked indexing, scaling, element-wise equality, dot product
// and length; when VECMATH_INLINE_OPS is set, the definitions below run the arithmetic through the
// vlexact helpers, with both elements handled as one pair.
class Vec2
{
public:
    Vec2() {}
    Vec2(Real x, Real y) { elt[0] = x; elt[1] = y; }

    // No bounds check: i must be 0 or 1.
    Real&       operator[](Int i)       { return elt[i]; }
    const Real& operator[](Int i) const { return elt[i]; }

    Vec2 operator*(Real s) const;

    Bool operator==(const Vec2& a) const;
    Bool operator!=(const Vec2& a) const;

protected:
    Real elt[2];
};

Real dot(const Vec2& a, const Vec2& b);  // a[0] b[0] + a[1] b[1]
Real len(const Vec2& v);                 // sqrt(dot(v, v))

std::ostream& operator<<(std::ostream& s, const Vec2& v);
std::istream& operator>>(std::istream& s, Vec2& v);

// The small operations, inline where Basics.h allows it (see there).
#if VECMATH_INLINE_OPS
VECMATH_INLINE Vec2 Vec2::operator*(Real s) const
{
    using namespace vlexact;
    Vec2 r;
    // Both elements are scaled together as one pair against s in both lanes, then stored into r.
    setPair(r.elt, times(pairAt(elt), pairOf(s)));
    return r;
}

VECMATH_INLINE Bool Vec2::operator==(const Vec2& a) const
{
    using vlexact::equal;
    return equal(elt[0], a.elt[0]) && equal(elt[1], a.elt[1]);
}
VECMATH_INLINE Bool Vec2::operator!=(const Vec2& a) const { return !(*this == a); }

VECMATH_INLINE Real dot(const Vec2& a, const Vec2& b)
{
    using namespace vlexact;
    return plus(times(a[0], b[0]), times(a[1], b[1]));
}
// For (3, 4): dot gives 25, len 5.
VECMATH_INLINE Real len(const Vec2& v) { return std::sqrt(dot(v, v)); }
#endif

#endif
