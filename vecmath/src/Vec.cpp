// Vec: owners and views, sizing, assignment and element-wise arithmetic, and its text form.
#include "vecmath/Vec.h"
#include "Sizes.h"
#include "TextInput.h"

#include <cstdarg>
#include <istream>
#include <new>
#include <ostream>

namespace {

// A buffer for n elements. A count that cannot be stored beside the view flag fails like an
// allocation that is too large.
Real* allocate(Int n)
{
    if (n < 0)
        throw std::bad_array_new_length();
    return new Real[size_t(n)];
}

// The element-wise operations are written as what they do to one element; these walks take
// them over the vector in order.

// Calls f(v[i], i) for every element of v in order; returns v.
template <class F>
Vec& eachElement(Vec& v, F f)
{
    for (Int i = 0; i < v.Elts(); i++)
        f(v[i], i);
    return v;
}

// A new vector of n elements whose element i is element(i).
template <class F>
Vec byElements(Int n, F element)
{
    Vec result(n);
    for (Int i = 0; i < n; i++)
        result[i] = element(i);
    return result;
}

// The operators of two vectors: the right one must be at least as long as the left one.
bool rightFits(const Vec& a, const Vec& b, const char* message, Int line)
{
    return operandsFit(b.Elts() >= a.Elts(), message, "src/Vec", line);
}

// x op= v[i] for every element x of the target; the target stays as it was when v is too short.
template <class F>
Vec& inPlace(Vec& target, const Vec& v, F op, const char* message, Int line)
{
    if (!rightFits(target, v, message, line))
        return target;
    return eachElement(target, [&](Real& x, Int i) { op(x, v[i]); });
}

// a[i] op b[i] for every element of a, or NaN throughout when b is too short.
template <class F>
Vec elementWise(const Vec& a, const Vec& b, F op, const char* message, Int line)
{
    if (!rightFits(a, b, message, line))
        return Vec(a.Elts()).MakeBlock(noValue);
    return byElements(a.Elts(), [&](Int i) { return op(a[i], b[i]); });
}

} // namespace

Vec::Vec() : data(0), elts(0)
{
}

Vec::Vec(Int n) : data(allocate(n)), elts(UInt(n))
{
}

Vec::Vec(Int n, ZeroOrOne k) : data(allocate(n)), elts(UInt(n))
{
    MakeBlock(Real(k));
}

Vec::Vec(Int n, Axis a) : data(allocate(n)), elts(UInt(n))
{
    MakeZero();
    if (operandsFit(Int(a) >= 0 && Int(a) < n, "(Vec::Vec) unit vector's axis outside the vector",
                    "src/Vec", __LINE__))
        data[a] = 1.0;
}

Vec::Vec(Int n, double first, ...) : data(allocate(n)), elts(UInt(n))
{
    if (n == 0)
        return;  // no place for even the first value
    va_list args;
    va_start(args, first);
    data[0] = first;
    for (Int i = 1; i < n; i++)
        data[i] = va_arg(args, double);
    va_end(args);
}

Vec::Vec(const Vec& v) : data(allocate(v.Elts())), elts(UInt(v.Elts()))
{
    for (Int i = 0; i < v.Elts(); i++)
        data[i] = v.data[i];
}

Vec::Vec(const Vec2& v) : data(const_cast<Real*>(&v[0])), elts(2 | VL_REF_FLAG)
{
}

Vec::Vec(const Vec3& v) : data(const_cast<Real*>(&v[0])), elts(3 | VL_REF_FLAG)
{
}

Vec::Vec(const Vec4& v) : data(const_cast<Real*>(&v[0])), elts(4 | VL_REF_FLAG)
{
}

Vec::~Vec()
{
    if (!IsRef())
        delete[] data;
}

Void Vec::SetSize(Int n)
{
    if (IsRef())
        return;
    if (Int(elts) < n) {
        // The new buffer comes first: if it cannot be had, the vector stays as it was.
        Real* fresh = allocate(n);
        delete[] data;
        data = fresh;
    } else if (n < 0) {
        throw std::bad_array_new_length();
    }
    elts = UInt(n);
}

Vec& Vec::operator=(const Vec& v)
{
    Int n = v.Elts();
    if (IsRef()) {
        if (!operandsFit(n >= Elts(), "(Vec::operator=) source shorter than the target view", "src/Vec",
                         __LINE__))
            return *this;
        for (Int i = 0; i < Elts(); i++)
            data[i] = v.data[i];
        return *this;
    }
    if (Int(elts) < n) {
        Real* fresh = allocate(n);
        for (Int i = 0; i < n; i++)
            fresh[i] = v.data[i];
        delete[] data;
        data = fresh;
    } else {
        for (Int i = 0; i < n; i++)
            data[i] = v.data[i];
    }
    elts = UInt(n);
    return *this;
}

template <class Fixed>
Vec& Vec::AssignFixed(const Fixed& v, Int n)
{
    if (!IsRef()) {
        if (Int(elts) < n) {
            Real* fresh = allocate(n);
            delete[] data;
            data = fresh;
        }
        elts = UInt(n);
    } else if (!operandsFit(Elts() >= n, "(Vec::operator=) fixed-size vector longer than the target view",
                            "src/Vec", __LINE__)) {
        return *this;
    }
    for (Int i = 0; i < n; i++)
        data[i] = v[i];
    return *this;
}

Vec& Vec::operator=(const Vec2& v) { return AssignFixed(v, 2); }
Vec& Vec::operator=(const Vec3& v) { return AssignFixed(v, 3); }
Vec& Vec::operator=(const Vec4& v) { return AssignFixed(v, 4); }

Vec& Vec::operator+=(const Vec& v)
{
    return inPlace(*this, v, [](Real& x, Real y) { x += y; },
                   "(Vec::operator+=) right operand shorter than the target", __LINE__);
}

Vec& Vec::operator-=(const Vec& v)
{
    return inPlace(*this, v, [](Real& x, Real y) { x -= y; },
                   "(Vec::operator-=) right operand shorter than the target", __LINE__);
}

Vec& Vec::operator*=(const Vec& v)
{
    return inPlace(*this, v, [](Real& x, Real y) { x *= y; },
                   "(Vec::operator*=) right operand shorter than the target", __LINE__);
}

Vec& Vec::operator/=(const Vec& v)
{
    return inPlace(*this, v, [](Real& x, Real y) { x /= y; },
                   "(Vec::operator/=) right operand shorter than the target", __LINE__);
}
Vec& Vec::operator*=(Real s) { return eachElement(*this, [s](Real& x, Int) { x *= s; }); }
Vec& Vec::operator/=(Real s) { return eachElement(*this, [s](Real& x, Int) { x /= s; }); }

Vec& Vec::MakeZero()
{
    return MakeBlock(0.0);
}

Vec& Vec::MakeUnit(Int i, Real k)
{
    // Like Vec4::MakeUnit: an index outside the vector is reported, and the vector stays as it was.
    if (!operandsFit(i >= 0 && i < Elts(), "(Vec::MakeUnit) illegal unit vector", "src/Vec", __LINE__))
        return *this;
    MakeBlock(0.0);
    data[i] = k;
    return *this;
}

Vec& Vec::MakeBlock(Real k) { return eachElement(*this, [k](Real& x, Int) { x = k; }); }

Vec& Vec::Clamp(Real threshold)
{
    return eachElement(*this, [=](Real& x, Int) {
        if (threshold > abs(x))
            x = 0.0;
    });
}

Vec& Vec::Clamp()
{
    return Clamp(1e-7);
}

Real dot(const Vec& a, const Vec& b)
{
    if (!rightFits(a, b, "(dot(Vec, Vec)) right operand shorter than the left", __LINE__))
        return noValue;
    Real sum = 0.0;
    for (Int i = 0; i < a.Elts(); i++)
        sum += a[i] * b[i];
    return sum;
}

namespace {

// Whether every element of a equals b's at the same place; false when b is too short.
Bool equal(const Vec& a, const Vec& b, const char* message, Int line)
{
    if (!rightFits(a, b, message, line))
        return false;
    for (Int i = 0; i < a.Elts(); i++)
        if (!(a[i] == b[i]))
            return false;
    return true;
}

} // namespace

Bool operator==(const Vec& a, const Vec& b)
{
    return equal(a, b, "(Vec == Vec) right operand shorter than the left", __LINE__);
}

Bool operator!=(const Vec& a, const Vec& b)
{
    return !equal(a, b, "(Vec != Vec) right operand shorter than the left", __LINE__);
}

Vec operator+(const Vec& a, const Vec& b)
{
    return elementWise(a, b, [](Real x, Real y) { return x + y; },
                       "(Vec + Vec) right operand shorter than the left", __LINE__);
}

Vec operator-(const Vec& a, const Vec& b)
{
    return elementWise(a, b, [](Real x, Real y) { return x - y; },
                       "(Vec - Vec) right operand shorter than the left", __LINE__);
}

Vec operator*(const Vec& a, const Vec& b)
{
    return elementWise(a, b, [](Real x, Real y) { return x * y; },
                       "(Vec * Vec) right operand shorter than the left", __LINE__);
}

Vec operator/(const Vec& a, const Vec& b)
{
    return elementWise(a, b, [](Real x, Real y) { return x / y; },
                       "(Vec / Vec) right operand shorter than the left", __LINE__);
}
Vec operator-(const Vec& a) { return byElements(a.Elts(), [&](Int i) { return -a[i]; }); }
Vec operator*(const Vec& a, Real s) { return byElements(a.Elts(), [&](Int i) { return s * a[i]; }); }
Vec operator*(Real s, const Vec& a) { return a * s; }
Vec operator/(const Vec& a, Real s) { return byElements(a.Elts(), [&](Int i) { return a[i] / s; }); }

Vec clamped(const Vec& a, Real threshold)
{
    Vec result(a);
    return result.Clamp(threshold);
}

Vec clamped(const Vec& a)
{
    return clamped(a, 1e-7);
}

std::ostream& operator<<(std::ostream& s, const Vec& v)
{
    s << '[';
    if (v.Elts() > 0) {
        std::streamsize w = s.width();  // 0 by now: the "[" took the caller's width
        s << v[0];
        for (Int i = 1; i < v.Elts(); i++) {
            s << ' ';
            s.width(w);
            s << v[i];
        }
    }
    s << ']';
    return s;
}

std::istream& operator>>(std::istream& s, Vec& v)
{
    if (!takeOpening(s, "Error: Expected '[' while reading vector", "src/Vec", 534))
        return s;
    skipWhite(s);

    // The values gather in a temporary that doubles when full; the target changes only at the end.
    Vec temp(16);
    Int count = 0;
    while (s.peek() != ']') {
        if (count == temp.Elts()) {
            if (UInt(count) >= VL_REF_FLAG / 2) {
                // Twice as many would not fit a count.
                s.setstate(std::ios::failbit);
                _Expect(false, "Couldn't read vector element", "src/Vec", 522);
                return s;
            }
            Vec grown(2 * count);
            for (Int i = 0; i < count; i++)
                grown[i] = temp[i];
            temp = grown;
        }
        s >> temp[count];
        count++;
        if (s.fail()) {
            _Expect(false, "Couldn't read vector element", "src/Vec", 522);
            return s;
        }
        skipWhite(s);
    }
    s.get();

    // A view cannot grow: it takes the values only when it has room for all of them.
    if (v.IsRef() && v.Elts() < count) {
        s.setstate(std::ios::failbit);
        _Expect(false, "Couldn't read vector element", "src/Vec", 522);
        return s;
    }
    v.SetSize(count);
    for (Int i = 0; i < count; i++)
        v[i] = temp[i];
    return s;
}
