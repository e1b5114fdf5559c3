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

#endif
