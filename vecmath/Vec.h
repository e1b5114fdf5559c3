// Vec: a vector of Real whose length is chosen at run time. It either owns a heap buffer
// or views elements owned elsewhere (a Vec2, Vec3 or Vec4, or one row of a Mat).
//
// The operations of two vectors walk the left operand (the target of an in-place operator or
// of an assignment into a view) and read the right one at the same places. A right operand
// shorter than that, a view shorter than the Vec2, Vec3 or Vec4 assigned to it, or an index of
// MakeUnit or of the Axis constructor outside the vector is reported through _Assert, naming the
// operation ("(Vec + Vec) right operand shorter than the left", ...). After a y nothing is read or
// written past either operand: the target stays as it was (the Axis constructor gives zeros), a
// new vector has the left operand's count with every element NaN, dot gives NaN, == false and
// != true. A longer right operand is not reported: its further elements take no part.
#ifndef VECMATH_VEC_H
#define VECMATH_VEC_H

#include <iosfwd>

#include "vecmath/Basics.h"
#include "vecmath/Constants.h"
#include "vecmath/Vec2.h"
#include "vecmath/Vec3.h"
#include "vecmath/Vec4.h"

class Mat;

class Vec
{
public:
    Vec();
    explicit Vec(Int n);
    Vec(Int n, ZeroOrOne k);
    Vec(Int n, Axis a);
    Vec(Int n, double first, ...);  // n values: first, then n - 1 further doubles
    Vec(const Vec& v);              // always an owner, also when v is a view

    // Views: writing through them changes v.
    Vec(const Vec2& v);
    Vec(const Vec3& v);
    Vec(const Vec4& v);

    ~Vec();

    Int  Elts() const { return Int(elts & VL_REF_MASK); }
    Bool IsRef() const { return (elts & VL_REF_FLAG) != 0; }

    Real& operator[](Int i)       { return data[i]; }
    Real  operator[](Int i) const { return data[i]; }

    // Ignored on a view. An owner keeps its buffer unless it has to grow; the values are not kept then.
    Void SetSize(Int n);

    Vec& operator=(const Vec& v);
    Vec& operator=(const Vec2& v);
    Vec& operator=(const Vec3& v);
    Vec& operator=(const Vec4& v);

    // Element by element over this vector's count; a shorter v is reported (see above).
    Vec& operator+=(const Vec& v);
    Vec& operator-=(const Vec& v);
    Vec& operator*=(const Vec& v);
    Vec& operator/=(const Vec& v);
    Vec& operator*=(Real s);
    Vec& operator/=(Real s);

    Vec& MakeZero();
    Vec& MakeUnit(Int i, Real k);
    Vec& MakeBlock(Real k);

    // Elements smaller in magnitude than the threshold become +0.
    Vec& Clamp(Real threshold);
    Vec& Clamp();

protected:
    Real* data;
    UInt  elts;

private:
    friend class Mat;
    struct ViewTag {};
    Vec(Real* first, Int n, ViewTag) : data(first), elts(UInt(n) | VL_REF_FLAG) {}

    template <class Fixed> Vec& AssignFixed(const Fixed& v, Int n);
};

Real dot(const Vec& a, const Vec& b);

Bool operator==(const Vec& a, const Vec& b);
Bool operator!=(const Vec& a, const Vec& b);

Vec operator+(const Vec& a, const Vec& b);
Vec operator-(const Vec& a, const Vec& b);
Vec operator*(const Vec& a, const Vec& b);
Vec operator/(const Vec& a, const Vec& b);
Vec operator-(const Vec& a);
Vec operator*(const Vec& a, Real s);
Vec operator*(Real s, const Vec& a);
Vec operator/(const Vec& a, Real s);

Vec clamped(const Vec& a, Real threshold);
Vec clamped(const Vec& a);

std::ostream& operator<<(std::ostream& s, const Vec& v);
std::istream& operator>>(std::istream& s, Vec& v);

#endif
