#include "vecmath/Vec4.h"

Vec4& Vec4::MakeUnit(Int i, Real k)
{
    if (i >= 0 && i <= 3) {
        elt[0] = 0.0; elt[1] = 0.0; elt[2] = 0.0; elt[3] = 0.0;
        elt[i] = k;
    } else {
        _Assert(false, "(Vec4::MakeUnit) illegal unit vector", "src/Vec4", 29);
    }
    return *this;
}

Bool Vec4::operator==(const Vec4& a) const
{
    return elt[0] == a.elt[0] && elt[1] == a.elt[1] && elt[2] == a.elt[2] && elt[3] == a.elt[3];
}

Bool Vec4::operator!=(const Vec4& a) const
{
    return !(*this == a);
}

Vec4 cross(const Vec4& a, const Vec4& b, const Vec4& c)
{
    // 2x2 minors of the rows b and c, then each element expands along a.
    Real m01 = b[0] * c[1] - b[1] * c[0];
    Real m02 = b[0] * c[2] - b[2] * c[0];
    Real m03 = b[0] * c[3] - b[3] * c[0];
    Real m12 = b[1] * c[2] - b[2] * c[1];
    Real m13 = b[1] * c[3] - b[3] * c[1];
    Real m23 = b[2] * c[3] - b[3] * c[2];

    return Vec4(  a[1] * m23 - a[2] * m13 + a[3] * m12,
                -(a[0] * m23 - a[2] * m03 + a[3] * m02),
                  a[0] * m13 - a[1] * m03 + a[3] * m01,
                -(a[0] * m12 - a[1] * m02 + a[2] * m01));
}

Vec3 proj(const Vec4& v)
{
    return Vec3(v[0] / v[3], v[1] / v[3], v[2] / v[3]);
}
