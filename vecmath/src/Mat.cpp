// The matrices: Mat4, Mat2 and Mat3 (fixed size, rows of Vec4, Vec2, Vec3), then Mat (shape chosen
// at run time, owner or view).
//
//   walks           eachRow, byRows, eachElement, rowsEqual, ...: the loops that the element-wise
//                   operators of all four are made of; writeRows, which writes Mat4's rows as a
//                   caller built for AVX reads them; the rotation of a quaternion for Mat3 and Mat4
//   Mat4            constructor, homogeneous builders; cofactors, determinant and inverse
//                   through the kernels (Kernels.h). The products are written in Mat4.h: inline,
//                   or compiled in Vec4.cpp for the programs that call them (see Basics.h)
//   Mat2, Mat3      constructor, builders, closed-form cofactors, determinant and inverse
//   element-wise    +=, -=, *= s, /= s, +, -, unary -, * s, / s, ==, != and the fills of Mat2,
//                   Mat3 and Mat4, side by side, one line each (Mat4's two elements at a time,
//                   through writeRows); oprod and trans
//   Mat             storage and views; arithmetic (element-wise, one line each, and the products
//                   through the kernels); general inverse; text form
//
// The text form of Mat2, Mat3 and Mat4 is in Vec4.cpp with that of the fixed-size vectors.
#include "vecmath/Mat4.h"
#include "vecmath/Mat2.h"
#include "vecmath/Mat3.h"
#include "vecmath/Mat.h"
#include "Kernels.h"
#include "Sizes.h"
#include "TextInput.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <istream>
#include <limits>
#include <memory>
#include <new>
#include <ostream>

namespace {

// --- walks --------------------------------------------------------------------------------
// The element-wise operations are written once, as what they do to one row or one element; these
// walks take them over the matrix in order. A row does its elements with its vector's own operator,
// so every element gets the very operation, with the same operands in the same order, that it
// would get written out by hand.

constexpr Int rowCount(const Mat2&) { return 2; }
constexpr Int rowCount(const Mat3&) { return 3; }
constexpr Int rowCount(const Mat4&) { return 4; }
Int rowCount(const Mat& m) { return m.Rows(); }

// Calls f(m[i], i) for every row i in order; returns m. A fixed-size matrix gives its row as a
// reference, a Mat as a view (a Vec value, which f takes as Vec&&: a copy of it would own its elements).
template <class M, class F>
M& eachRow(M& m, F f)
{
    for (Int i = 0, n = rowCount(m); i < n; i++)
        f(m[i], i);
    return m;
}

// A new matrix of shape's rows and columns whose row i is row(i).
template <class F>
Mat byRows(const Mat& shape, F row)
{
    Mat result(shape.Rows(), shape.Cols());
    for (Int i = 0; i < shape.Rows(); i++)
        result[i] = row(i);
    return result;
}

// Calls f(m[i][j], i, j) for every element of a fixed-size matrix, row by row; returns m.
template <class M, class F>
M& eachElement(M& m, F f)
{
    for (Int i = 0; i < rowCount(m); i++)
        for (Int j = 0; j < rowCount(m); j++)
            f(m[i][j], i, j);
    return m;
}

// Whether each row of a equals b's row by its vector's ==, stopping at the first that does not.
template <class M>
Bool rowsEqual(const M& a, const M& b)
{
    for (Int i = 0, n = rowCount(a); i < n; i++)
        if (!(a[i] == b[i]))
            return false;
    return true;
}

// m with each row negated by its vector's unary minus.
template <class M>
M negated(M m)
{
    return eachRow(m, [](auto& r, Int) { r = -r; });
}

// r[i][j] = a[i] * b[j].
template <class M, class V>
M outer(const V& a, const V& b)
{
    M result;
    return eachElement(result, [&](Real& x, Int i, Int j) { x = a[i] * b[j]; });
}

// r[i][j] = m[j][i].
template <class M>
M transposed(const M& m)
{
    M result;
    return eachElement(result, [&](Real& x, Int i, Int j) { x = m[j][i]; });
}

// --- Mat4's rows, written as an AVX caller reads them --------------------------------------
// Mat4's element-wise operators, oprod, trans and its constructor give each row as two pairs, and
// writeRows stores them: with one 32-byte store a row where the processor has AVX (see
// wideStores in Kernels.cpp), so that a program built for AVX does not wait for the row.

template <class F>
__attribute__((target("avx"))) void writeRowsWide(Real* r, F f)
{
    vlkernel::mat4Rows<true>(r, f);
}

// r's rows from f(i, lo, hi); f reads row i of anything before row i of r is written.
template <class F>
void writeRows(Real* r, F f)
{
    if (vlkernel::wideStores)
        writeRowsWide(r, f);
    else
        vlkernel::mat4Rows<false>(r, f);
}

using vlkernel::Pair;

// Row i of m: elements 0 and 1, and 2 and 3.
inline vlkernel::Pair low(const Mat4& m, Int i) { return vlkernel::load(&m[i][0]); }
inline vlkernel::Pair high(const Mat4& m, Int i) { return vlkernel::load(&m[i][2]); }

// Mat4 from each pair of a and of b: r[i][j] = op(a[i][j], b[i][j]).
template <class Op>
void mat4Each(Mat4& r, const Mat4& a, const Mat4& b, Op op)
{
    writeRows(&r[0][0], [&](Int i, vlkernel::Pair& lo, vlkernel::Pair& hi) {
        lo = op(low(a, i), low(b, i));
        hi = op(high(a, i), high(b, i));
    });
}

// --- rotations ----------------------------------------------------------------------------

// The turn by theta radians about axis as a quaternion (x, y, z, w); the axis is not normalised.
Vec4 quaternion(const Vec3& axis, Real theta)
{
    Real h = 0.5 * theta;
    Real s = std::sin(h);
    return Vec4(s * axis[0], s * axis[1], s * axis[2], std::cos(h));
}

// The upper-left 3x3 block of m becomes the rotation of the quaternion q (x, y, z, w), not
// normalised; the rest of m stays as it is. Returns m.
template <class M>
M& setRotation(M& m, const Vec4& q)
{
    Real x = q[0], y = q[1], z = q[2], w = q[3];

    m[0][0] = 1.0 - 2.0 * y * y - 2.0 * z * z;
    m[0][1] = 2.0 * x * y - 2.0 * z * w;
    m[0][2] = 2.0 * x * z + 2.0 * y * w;

    m[1][0] = 2.0 * x * y + 2.0 * z * w;
    m[1][1] = 1.0 - 2.0 * x * x - 2.0 * z * z;
    m[1][2] = 2.0 * y * z - 2.0 * x * w;

    m[2][0] = 2.0 * x * z - 2.0 * y * w;
    m[2][1] = 2.0 * y * z + 2.0 * x * w;
    m[2][2] = 1.0 - 2.0 * x * x - 2.0 * y * y;

    return m;
}

} // namespace

// --- Mat4 ---------------------------------------------------------------------------------

Mat4::Mat4(Real a, Real b, Real c, Real d,
           Real e, Real f, Real g, Real h,
           Real i, Real j, Real k, Real l,
           Real m, Real n, Real o, Real p)
{
    const Pair x[8] = {{a, b}, {c, d}, {e, f}, {g, h}, {i, j}, {k, l}, {m, n}, {o, p}};
    writeRows(&row[0][0], [&](Int r, Pair& lo, Pair& hi) {
        lo = x[2 * r];
        hi = x[2 * r + 1];
    });
}

// The identity with the upper-left 3x3 block of b.
static void setBlock(Mat4& m, const Mat3& b)
{
    writeRows(&m[0][0], [&](Int i, Pair& lo, Pair& hi) {
        if (i < 3) {
            lo = Pair{b[i][0], b[i][1]};
            hi = Pair{b[i][2], 0.0};
        } else {
            lo = Pair{0.0, 0.0};
            hi = Pair{0.0, 1.0};
        }
    });
}

Mat4& Mat4::MakeHRot(const Vec4& q)
{
    Mat3 block;
    setBlock(*this, setRotation(block, q));
    return *this;
}

Mat4& Mat4::MakeHRot(const Vec3& axis, Real theta)
{
    return MakeHRot(quaternion(axis, theta));
}

Mat4& Mat4::MakeHScale(const Vec3& s)
{
    setBlock(*this, Mat3(s[0], 0.0, 0.0, 0.0, s[1], 0.0, 0.0, 0.0, s[2]));
    return *this;
}

Mat4& Mat4::MakeHTrans(const Vec3& t)
{
    writeRows(&row[0][0], [&](Int i, Pair& lo, Pair& hi) {
        lo = Pair{i == 0 ? 1.0 : 0.0, i == 1 ? 1.0 : 0.0};
        hi = Pair{i == 2 ? 1.0 : 0.0, i < 3 ? t[i] : 1.0};
    });
    return *this;
}

Mat4& Mat4::Transpose()
{
    const Mat4 old = *this;
    writeRows(&row[0][0], [&](Int i, Pair& lo, Pair& hi) {
        lo = Pair{old[0][i], old[1][i]};
        hi = Pair{old[2][i], old[3][i]};
    });
    return *this;
}

Mat4& Mat4::AddShift(const Vec3& t)
{
    writeRows(&row[0][0], [&](Int i, Pair& lo, Pair& hi) {
        lo = low(*this, i);
        hi = Pair{row[i][2], i < 3 ? row[i][3] + t[i] : row[i][3]};
    });
    return *this;
}

namespace {

// The kernels as built for AVX, writing 32 bytes at a time (see wideStores in Kernels.cpp).
__attribute__((target("avx"))) void mat4AdjWide(const Real* m, Real* r)
{
    vlkernel::mat4Adj<true>(m, r);
}

__attribute__((target("avx"))) void mat4InverseWide(const Real* m, Real* r)
{
    vlkernel::mat4Inverse<true>(m, r);
}

} // namespace

Mat4 adj(const Mat4& m)
{
    // Row k is (-1)^k cross() of the three other rows, in order.
    Mat4 result;
    if (vlkernel::wideStores)
        mat4AdjWide(&m[0][0], &result[0][0]);
    else
        vlkernel::mat4Adj<false>(&m[0][0], &result[0][0]);
    return result;
}

Real trace(const Mat4& m)
{
    return m[0][0] + m[1][1] + m[2][2] + m[3][3];
}

Real det(const Mat4& m)
{
    // Row 0 times cross(m[1], m[2], m[3]), summed over j in order.
    return vlkernel::mat4Det(&m[0][0]);
}

Mat4 inv(const Mat4& m)
{
    // trans(adj(m)), each element divided by d, the sum over j of m[0][j] adj(m)[0][j].
    Mat4 result;
    if (vlkernel::wideStores)
        mat4InverseWide(&m[0][0], &result[0][0]);
    else
        vlkernel::mat4Inverse<false>(&m[0][0], &result[0][0]);
    return result;
}

// --- Mat2 ---------------------------------------------------------------------------------

Mat2& Mat2::MakeRot(Real theta)
{
    Real c = std::cos(theta), s = std::sin(theta);
    row[0][0] = c;
    row[0][1] = -s;
    row[1][0] = s;
    row[1][1] = c;
    return *this;
}

Mat2& Mat2::MakeScale(const Vec2& s)
{
    row[0][0] = s[0];
    row[0][1] = 0.0;
    row[1][0] = 0.0;
    row[1][1] = s[1];
    return *this;
}

Real det(const Mat2& m)
{
    return m[0][0] * m[1][1] - m[1][0] * m[0][1];
}

Mat2 inv(const Mat2& m)
{
    Real d = m[0][0] * m[1][1] + m[0][1] * -m[1][0];
    Mat2 result;
    result[0][0] = m[1][1] / d;
    result[0][1] = -m[0][1] / d;
    result[1][0] = -m[1][0] / d;
    result[1][1] = m[0][0] / d;
    return result;
}

// --- Mat3 ---------------------------------------------------------------------------------

Mat3::Mat3(Real a, Real b, Real c,
           Real d, Real e, Real f,
           Real g, Real h, Real i)
{
    row[0] = Vec3(a, b, c);
    row[1] = Vec3(d, e, f);
    row[2] = Vec3(g, h, i);
}

Mat3& Mat3::MakeRot(const Vec4& q)
{
    return setRotation(*this, q);
}

Mat3& Mat3::MakeRot(const Vec3& axis, Real theta)
{
    return MakeRot(quaternion(axis, theta));
}

Mat3& Mat3::MakeScale(const Vec3& s)
{
    MakeZero();
    row[0][0] = s[0];
    row[1][1] = s[1];
    row[2][2] = s[2];
    return *this;
}

Mat3& Mat3::MakeHRot(Real theta)
{
    Real c = std::cos(theta), s = std::sin(theta);
    MakeDiag(1.0);
    row[0][0] = c;
    row[0][1] = -s;
    row[1][0] = s;
    row[1][1] = c;
    return *this;
}

Mat3& Mat3::MakeHScale(const Vec2& s)
{
    MakeDiag(1.0);
    row[0][0] = s[0];
    row[1][1] = s[1];
    return *this;
}

Mat3& Mat3::MakeHTrans(const Vec2& t)
{
    MakeDiag(1.0);
    row[0][2] = t[0];
    row[1][2] = t[1];
    return *this;
}

Mat3& Mat3::operator*=(const Mat3& m)
{
    // The product goes to a temporary first, so m *= m squares m.
    *this = *this * m;
    return *this;
}

Mat3 Mat3::operator*(const Mat3& m) const
{
    Mat3 result;
    for (Int i = 0; i < 3; i++)
        for (Int j = 0; j < 3; j++)
            result.row[i][j] = row[i][0] * m.row[0][j] + row[i][1] * m.row[1][j]
                               + row[i][2] * m.row[2][j];
    return result;
}

Mat3 adj(const Mat3& m)
{
    // Row i is the cross product of the two other rows, in cyclic order.
    return Mat3(m[1][1] * m[2][2] - m[1][2] * m[2][1],
                m[1][2] * m[2][0] - m[1][0] * m[2][2],
                m[1][0] * m[2][1] - m[1][1] * m[2][0],

                m[2][1] * m[0][2] - m[2][2] * m[0][1],
                m[2][2] * m[0][0] - m[2][0] * m[0][2],
                m[2][0] * m[0][1] - m[2][1] * m[0][0],

                m[0][1] * m[1][2] - m[0][2] * m[1][1],
                m[0][2] * m[1][0] - m[0][0] * m[1][2],
                m[0][0] * m[1][1] - m[0][1] * m[1][0]);
}

Real trace(const Mat3& m)
{
    return m[0][0] + m[1][1] + m[2][2];
}

Real det(const Mat3& m)
{
    Real c0 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    Real c1 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    Real c2 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    return m[0][0] * c0 + m[0][1] * c1 + m[0][2] * c2;
}

Mat3 inv(const Mat3& m)
{
    Mat3 a = adj(m);
    Real d = a[0][0] * m[0][0] + a[0][1] * m[0][1] + a[0][2] * m[0][2];

    Mat3 result = trans(a);
    return eachElement(result, [d](Real& x, Int, Int) { x /= d; });
}

// --- Mat2, Mat3, Mat4: element-wise operators, fills, oprod and trans ----------------------
// Side by side: each line says what one row or one element undergoes; the walks do the rest.

// Mat4's rows go through writeRows (above), two elements at a time: the same operation on each
// element as its vector's.
namespace {
auto sum = [](Pair x, Pair y) { return x + y; };
auto difference = [](Pair x, Pair y) { return x - y; };
auto product = [](Real s) { return [s](Pair x, Pair) { return x * vlkernel::splat(s); }; };
auto quotient = [](Real s) { return [s](Pair x, Pair) { return x / vlkernel::splat(s); }; };
auto negation = [](Pair x, Pair) { return -x; };
} // namespace

Mat3& Mat3::operator+=(const Mat3& m) { return eachRow(*this, [&](Vec3& r, Int i) { r += m[i]; }); }
Mat4& Mat4::operator+=(const Mat4& m) { mat4Each(*this, *this, m, sum); return *this; }

Mat3& Mat3::operator-=(const Mat3& m) { return eachRow(*this, [&](Vec3& r, Int i) { r -= m[i]; }); }
Mat4& Mat4::operator-=(const Mat4& m) { mat4Each(*this, *this, m, difference); return *this; }

Mat3& Mat3::operator*=(Real s) { return eachRow(*this, [s](Vec3& r, Int) { r *= s; }); }
Mat4& Mat4::operator*=(Real s) { mat4Each(*this, *this, *this, product(s)); return *this; }

Mat3& Mat3::operator/=(Real s) { return eachRow(*this, [s](Vec3& r, Int) { r /= s; }); }
Mat4& Mat4::operator/=(Real s) { mat4Each(*this, *this, *this, quotient(s)); return *this; }

Mat3 Mat3::operator+(const Mat3& m) const { return Mat3(*this) += m; }
Mat4 Mat4::operator+(const Mat4& m) const { Mat4 r; mat4Each(r, *this, m, sum); return r; }

Mat3 Mat3::operator-(const Mat3& m) const { return Mat3(*this) -= m; }
Mat4 Mat4::operator-(const Mat4& m) const { Mat4 r; mat4Each(r, *this, m, difference); return r; }

Mat3 Mat3::operator*(Real s) const { return Mat3(*this) *= s; }
Mat4 Mat4::operator*(Real s) const { Mat4 r; mat4Each(r, *this, *this, product(s)); return r; }

Mat3 Mat3::operator/(Real s) const { return Mat3(*this) /= s; }
Mat4 Mat4::operator/(Real s) const { Mat4 r; mat4Each(r, *this, *this, quotient(s)); return r; }

Mat3 Mat3::operator-() const { return negated(*this); }
Mat4 Mat4::operator-() const { Mat4 r; mat4Each(r, *this, *this, negation); return r; }

Bool Mat2::operator==(const Mat2& m) const { return rowsEqual(*this, m); }
Bool Mat3::operator==(const Mat3& m) const { return rowsEqual(*this, m); }
Bool Mat4::operator==(const Mat4& m) const { return rowsEqual(*this, m); }

Bool Mat2::operator!=(const Mat2& m) const { return !(*this == m); }
Bool Mat3::operator!=(const Mat3& m) const { return !(*this == m); }
Bool Mat4::operator!=(const Mat4& m) const { return !(*this == m); }

Void Mat3::MakeZero() { MakeBlock(0.0); }
Void Mat4::MakeZero() { MakeBlock(0.0); }

Void Mat3::MakeDiag(Real k) { eachElement(*this, [k](Real& x, Int i, Int j) { x = (i == j) ? k : 0.0; }); }
Void Mat4::MakeDiag(Real k)
{
    writeRows(&row[0][0], [k](Int i, Pair& lo, Pair& hi) {
        lo = Pair{i == 0 ? k : 0.0, i == 1 ? k : 0.0};
        hi = Pair{i == 2 ? k : 0.0, i == 3 ? k : 0.0};
    });
}

Void Mat3::MakeBlock(Real k) { eachElement(*this, [k](Real& x, Int, Int) { x = k; }); }
Void Mat4::MakeBlock(Real k) { writeRows(&row[0][0], [k](Int, Pair& lo, Pair& hi) { lo = hi = Pair{k, k}; }); }

Mat2 oprod(const Vec2& a, const Vec2& b) { return outer<Mat2>(a, b); }
Mat3 oprod(const Vec3& a, const Vec3& b) { return outer<Mat3>(a, b); }
Mat4 oprod(const Vec4& a, const Vec4& b)
{
    Mat4 r;
    writeRows(&r[0][0], [&](Int i, Pair& lo, Pair& hi) {
        lo = vlkernel::splat(a[i]) * vlkernel::load(&b[0]);
        hi = vlkernel::splat(a[i]) * vlkernel::load(&b[2]);
    });
    return r;
}

Mat3 trans(const Mat3& m) { return transposed(m); }
Mat4 trans(const Mat4& m)
{
    Mat4 r;
    writeRows(&r[0][0], [&](Int i, Pair& lo, Pair& hi) {
        lo = Pair{m[0][i], m[1][i]};
        hi = Pair{m[2][i], m[3][i]};
    });
    return r;
}

// --- Mat: storage and views ---------------------------------------------------------------

namespace {

// The number of elements of a rows x cols matrix, in size_t. A shape that is negative, whose
// row count would collide with the view flag, or whose buffer could not be addressed fails
// like an allocation that is too large.
size_t elementCount(Int r, Int c)
{
    if (r < 0 || c < 0)
        throw std::bad_array_new_length();
    size_t n = size_t(r) * size_t(c);  // both below 2^31: no wrap in 64 bits
    if (n > std::numeric_limits<size_t>::max() / sizeof(Real))
        throw std::bad_array_new_length();
    return n;
}

Real* allocate(Int r, Int c)
{
    return new Real[elementCount(r, c)];
}

} // namespace

Mat::Mat() : data(0), rows(0), cols(0)
{
}

Mat::Mat(Int r, Int c) : data(allocate(r, c)), rows(UInt(r)), cols(UInt(c))
{
}

Mat::Mat(Int r, Int c, ZeroOrOne k) : data(allocate(r, c)), rows(UInt(r)), cols(UInt(c))
{
    MakeDiag(Real(k));
}

Mat::Mat(Int r, Int c, Block k) : data(allocate(r, c)), rows(UInt(r)), cols(UInt(c))
{
    MakeBlock(Real(k));
}

Mat::Mat(Int r, Int c, Double first, ...) : data(allocate(r, c)), rows(UInt(r)), cols(UInt(c))
{
    size_t n = Size();
    if (n == 0)
        return;  // no place for even the first value
    va_list args;
    va_start(args, first);
    data[0] = first;
    for (size_t i = 1; i < n; i++)
        data[i] = va_arg(args, double);
    va_end(args);
}

Mat::Mat(const Mat& m) : data(allocate(m.Rows(), m.Cols())), rows(UInt(m.Rows())), cols(m.cols)
{
    size_t n = Size();
    for (size_t i = 0; i < n; i++)
        data[i] = m.data[i];
}

Mat::Mat(const Mat2& m) : data(const_cast<Real*>(&m[0][0])), rows(2 | VL_REF_FLAG), cols(2)
{
}

Mat::Mat(const Mat3& m) : data(const_cast<Real*>(&m[0][0])), rows(3 | VL_REF_FLAG), cols(3)
{
}

Mat::Mat(const Mat4& m) : data(const_cast<Real*>(&m[0][0])), rows(4 | VL_REF_FLAG), cols(4)
{
}

Mat::~Mat()
{
    if (!IsRef())
        delete[] data;
}

// An owner takes the shape r x c, with a new buffer only when it needs more elements than it
// has. The new buffer is allocated before the old one is released, so a failed allocation leaves
// the matrix as it was.
void Mat::Resize(Int r, Int c)
{
    size_t n = elementCount(r, c);
    if (n > Size()) {
        Real* fresh = new Real[n];
        delete[] data;
        data = fresh;
    }
    rows = UInt(r);
    cols = UInt(c);
}

Void Mat::SetSize(Int r, Int c)
{
    if (IsRef()) {
        _Assert(false, "(Mat::SetSize) Trying to resize a matrix reference", "src/Mat", 155);
        return;  // a view has no storage of its own to resize: it stays as it is
    }
    Resize(r, c);
}

Void Mat::SetSize(const Mat& m)
{
    SetSize(m.Rows(), m.Cols());
}

namespace {

// Whether a has no elements to walk (an operation over them then reads and writes nothing).
bool empty(const Mat& a)
{
    return a.Rows() == 0 || a.Cols() == 0;
}

// Whether b has at least a's rows and columns (the element-wise operations of two matrices).
bool covers(const Mat& b, const Mat& a, const char* message, Int line)
{
    bool fit = empty(a) || (b.Rows() >= a.Rows() && b.Cols() >= a.Cols());
    return operandsFit(fit, message, "src/Mat", line);
}

// A rows x cols result with no values: NaN throughout.
Mat noValues(Int rows, Int cols)
{
    Mat result(rows, cols);
    result.MakeBlock(noValue);
    return result;
}

} // namespace

Mat& Mat::operator=(const Mat& m)
{
    if (!IsRef()) {
        if (this == &m)
            return *this;
        Resize(m.Rows(), m.Cols());
    } else if (!covers(m, *this, "(Mat::operator=) source smaller than the target view", __LINE__)) {
        return *this;
    }
    for (Int i = 0; i < Rows(); i++)
        (*this)[i] = m[i];
    return *this;
}

template <class Fixed>
Mat& Mat::AssignFixed(const Fixed& m, Int n)
{
    if (!IsRef())
        Resize(n, n);
    else if (!operandsFit(Rows() <= n && Cols() >= n,
                          "(Mat::operator=) fixed-size matrix of another size than the target view",
                          "src/Mat", __LINE__))
        return *this;
    for (Int i = 0; i < Rows(); i++)
        (*this)[i] = m[i];
    return *this;
}

Mat& Mat::operator=(const Mat2& m) { return AssignFixed(m, 2); }
Mat& Mat::operator=(const Mat3& m) { return AssignFixed(m, 3); }
Mat& Mat::operator=(const Mat4& m) { return AssignFixed(m, 4); }

Void Mat::MakeZero()
{
    size_t n = Size();
    for (size_t i = 0; i < n; i++)
        data[i] = 0.0;
}

Void Mat::MakeDiag(Real k)
{
    for (Int i = 0; i < Rows(); i++)
        for (Int j = 0; j < Cols(); j++)
            data[size_t(i) * cols + j] = (i == j) ? k : 0.0;
}

Void Mat::MakeDiag()
{
    MakeDiag(1.0);
}

Void Mat::MakeBlock(Real k)
{
    eachRow(*this, [k](Vec&& r, Int) { r.MakeBlock(k); });
}

Void Mat::MakeBlock()
{
    MakeBlock(1.0);
}

// --- Mat: arithmetic ----------------------------------------------------------------------

Bool Mat::Overlaps(const Mat& m) const
{
    if (Size() == 0 || m.Size() == 0)
        return false;
    std::uintptr_t a = reinterpret_cast<std::uintptr_t>(data);
    std::uintptr_t b = reinterpret_cast<std::uintptr_t>(m.data);
    return a < b + m.Size() * sizeof(Real) && b < a + Size() * sizeof(Real);
}

Mat& Mat::operator+=(const Mat& m)
{
    if (!covers(m, *this, "(Mat::operator+=) right operand smaller than the target", __LINE__))
        return *this;
    return eachRow(*this, [&](Vec&& r, Int i) { r += m[i]; });
}

Mat& Mat::operator-=(const Mat& m)
{
    if (!covers(m, *this, "(Mat::operator-=) right operand smaller than the target", __LINE__))
        return *this;
    return eachRow(*this, [&](Vec&& r, Int i) { r -= m[i]; });
}

Mat& Mat::operator*=(const Mat& m)
{
    // Each row is multiplied by m: m needs at most as many rows, and at least as many columns,
    // as the target has columns.
    if (!operandsFit(empty(*this) || (m.Rows() <= Cols() && m.Cols() >= Cols()),
                     "(Mat::operator*=) right operand's shape does not fit the target", "src/Mat",
                     __LINE__))
        return *this;
    // Each row's product reads all of m: when m shares this matrix's storage (m is this matrix,
    // or a second view of the same fixed-size matrix), multiply by a copy taken beforehand.
    if (Overlaps(m)) {
        Mat copy(m);
        return *this *= copy;
    }
    // The rows' products go to a buffer first (each reads its whole row), then into the target.
    size_t n = cols, k = size_t(m.Rows()), count = Size();
    if (count == 0)
        return *this;
    std::unique_ptr<Real[]> products(new Real[count]);
    vlkernel::rowsTimesMatrix(data, n, size_t(Rows()), m.data, m.cols, k, n, products.get(), n);
    std::copy(products.get(), products.get() + count, data);
    return *this;
}

Mat& Mat::operator*=(Real s) { return eachRow(*this, [s](Vec&& r, Int) { r *= s; }); }
Mat& Mat::operator/=(Real s) { return eachRow(*this, [s](Vec&& r, Int) { r /= s; }); }

Mat& Mat::Clamp(Real threshold) { return eachRow(*this, [=](Vec&& r, Int) { r.Clamp(threshold); }); }

Mat& Mat::Clamp()
{
    return Clamp(1e-7);
}

Bool operator==(const Mat& a, const Mat& b)
{
    return covers(b, a, "(Mat == Mat) right operand smaller than the left", __LINE__)
           && rowsEqual(a, b);
}

Bool operator!=(const Mat& a, const Mat& b)
{
    return !covers(b, a, "(Mat != Mat) right operand smaller than the left", __LINE__)
           || !rowsEqual(a, b);
}

Mat operator+(const Mat& a, const Mat& b)
{
    if (!covers(b, a, "(Mat + Mat) right operand smaller than the left", __LINE__))
        return noValues(a.Rows(), a.Cols());
    return byRows(a, [&](Int i) { return a[i] + b[i]; });
}

Mat operator-(const Mat& a, const Mat& b)
{
    if (!covers(b, a, "(Mat - Mat) right operand smaller than the left", __LINE__))
        return noValues(a.Rows(), a.Cols());
    return byRows(a, [&](Int i) { return a[i] - b[i]; });
}
Mat operator-(const Mat& m) { return byRows(m, [&](Int i) { return -m[i]; }); }
Mat operator*(const Mat& m, Real s) { return byRows(m, [&](Int i) { return m[i] * s; }); }
Mat operator/(const Mat& m, Real s) { return byRows(m, [&](Int i) { return m[i] / s; }); }

namespace {

// The first element of a matrix or vector, or null when it holds none.
const Real* elements(const Mat& m)
{
    return m.Rows() > 0 && m.Cols() > 0 ? &m[0][0] : 0;
}

const Real* elements(const Vec& v)
{
    // The const operator[] gives a value: the element's place comes from the writable one.
    return v.Elts() > 0 ? &const_cast<Vec&>(v)[0] : 0;
}

Real* elements(Vec& v)
{
    return v.Elts() > 0 ? &v[0] : 0;
}

} // namespace

Mat operator*(const Mat& a, const Mat& b)
{
    // Row i is a[i] * b: element j summed from 0 over the rows of b in order.
    // One named result, returned in place on every path.
    Mat result(a.Rows(), b.Cols());
    if (!operandsFit(a.Rows() == 0 || b.Cols() == 0 || b.Rows() <= a.Cols(),
                     "(Mat * Mat) left operand has fewer columns than the right has rows", "src/Mat",
                     __LINE__))
        result.MakeBlock(noValue);
    else if (result.Rows() > 0 && result.Cols() > 0)
        vlkernel::rowsTimesMatrix(elements(a), size_t(a.Cols()), size_t(a.Rows()), elements(b),
                                  size_t(b.Cols()), size_t(b.Rows()), size_t(b.Cols()),
                                  &result[0][0], size_t(b.Cols()));
    return result;
}

Vec operator*(const Mat& m, const Vec& v)
{
    // r[i] = dot(v, m[i]): summed from 0 over v's elements in order.
    Vec result(m.Rows());
    if (!operandsFit(m.Rows() == 0 || v.Elts() <= m.Cols(),
                     "(Mat * Vec) vector longer than a row of the matrix", "src/Mat", __LINE__))
        result.MakeBlock(noValue);
    else if (m.Rows() > 0)
        vlkernel::matrixTimesColumn(elements(m), size_t(m.Cols()), size_t(m.Rows()), elements(v),
                                    size_t(v.Elts()), &result[0]);
    return result;
}

Vec operator*(const Vec& v, const Mat& m)
{
    // Row by row: r[j] = ((0 + v[0] m[0][j]) + v[1] m[1][j]) + ...
    Vec result(m.Cols());
    if (!operandsFit(m.Cols() == 0 || v.Elts() >= m.Rows(),
                     "(Vec * Mat) vector shorter than a column of the matrix", "src/Mat", __LINE__))
        result.MakeBlock(noValue);
    else if (m.Cols() > 0)
        vlkernel::rowsTimesMatrix(elements(v), 0, 1, elements(m), size_t(m.Cols()),
                                  size_t(m.Rows()), size_t(m.Cols()), elements(result), 0);
    return result;
}

Mat trans(const Mat& m)
{
    Mat result(m.Cols(), m.Rows());
    for (Int i = 0; i < m.Rows(); i++) {
        const Vec& row = m[i];
        for (Int j = 0; j < m.Cols(); j++)
            result[j][i] = row[j];
    }
    return result;
}

Real trace(const Mat& m)
{
    if (!operandsFit(m.Cols() >= m.Rows(), "(trace(Mat)) fewer columns than rows", "src/Mat",
                     __LINE__))
        return noValue;
    Real sum = 0.0;
    for (Int i = 0; i < m.Rows(); i++)
        sum += m[i][i];
    return sum;
}

Mat clamped(const Mat& m, Real threshold)
{
    Mat result(m);
    result.Clamp(threshold);
    return result;
}

Mat clamped(const Mat& m)
{
    return clamped(m, 1e-7);
}

Mat oprod(const Vec& a, const Vec& b)
{
    Mat result(a.Elts(), b.Elts());
    for (Int i = 0; i < a.Elts(); i++)
        result[i] = a[i] * b;
    return result;
}

// --- Mat: general inverse -----------------------------------------------------------------

namespace {

// The elimination of inv, for a matrix with at least as many columns as rows. (A function of its
// own, so that its result is returned in place, without a copy.)
Mat eliminate(const Mat& m, Real* determinant)
{
    Int n = m.Rows();
    Mat A(m);
    Mat B(n, n, vl_one);
    Real d = 1.0;

    for (Int i = 0; i < n; i++) {
        // Pivot: the lowest row from i on with the largest magnitude in column i. When every
        // candidate is NaN none wins and row i itself serves (the result is NaN either way).
        Int p = i;
        Real best = -1.0;
        for (Int j = i; j < n; j++) {
            Real a = abs(A[j][i]);
            if (a > best) {
                best = a;
                p = j;
            }
        }

        if (p != i) {
            Vec ai = A[i], ap = A[p];
            for (Int k = i; k < n; k++)
                std::swap(ai[k], ap[k]);
            Vec bi = B[i], bp = B[p];
            for (Int k = 0; k < n; k++)
                std::swap(bi[k], bp[k]);
            d = -d;
        }

        // The row operations run on the rows' storage: A's columns from i + 1 on, B's all n.
        Real* ai = &A[i][0];
        Real* bi = &B[i][0];
        size_t right = size_t(n - i - 1);
        Real pv = ai[i];
        d = d * pv;

        vlkernel::divideBy(ai + i + 1, pv, right);
        vlkernel::divideBy(bi, pv, size_t(n));

        for (Int r = i + 1; r < n; r++) {
            Real* ar = &A[r][0];
            Real f = ar[i];
            vlkernel::subtractScaled(ar + i + 1, ai + i + 1, f, right);
            vlkernel::subtractScaled(&B[r][0], bi, f, size_t(n));
        }
    }

    for (Int i = n - 1; i >= 1; i--) {
        const Real* bi = &B[i][0];
        for (Int j = 0; j < i; j++)
            vlkernel::subtractScaled(&B[j][0], bi, A[j][i], size_t(n));
    }

    if (determinant)
        *determinant = d;
    return B;
}

} // namespace

Mat inv(const Mat& m, Real* determinant, Real /* epsilon: not used */)
{
    // With fewer columns than rows the elimination would run past the copy's rows: there is
    // no inverse to give, so the result and the determinant are NaN throughout.
    if (!operandsFit(m.Cols() >= m.Rows(), "(inv(Mat)) fewer columns than rows", "src/Mat",
                     __LINE__)) {
        if (determinant)
            *determinant = noValue;
        return noValues(m.Rows(), m.Rows());
    }
    return eliminate(m, determinant);
}

// --- Mat: text form -----------------------------------------------------------------------

std::ostream& operator<<(std::ostream& s, const Mat& m)
{
    std::streamsize w = s.width();
    s << '[';
    // A matrix without rows is written as one empty row, whatever its column count.
    if (m.Rows() == 0) {
        s.width(w);
        s << Vec() << ']' << std::endl;
        return s;
    }
    for (Int i = 0; i < m.Rows() - 1; i++) {
        s.width(w);
        s << m[i] << std::endl;
    }
    s.width(w);
    s << m[m.Rows() - 1] << ']' << std::endl;
    return s;
}

std::istream& operator>>(std::istream& s, Mat& m)
{
    if (!takeOpening(s, "Error: Expected '[' while reading matrix", "src/Mat", 565))
        return s;

    // The first row fixes the column count n.
    Vec row;
    s >> row;
    Int n = row.Elts();

    // The rows gather in a temporary whose row count starts small and doubles when full, so
    // that its size follows the text. With no columns nothing needs storing: only rows count.
    Mat temp(n == 0 ? 0 : 2 * std::min(n, 2), n);
    for (Int j = 0; j < n; j++)
        temp[0][j] = row[j];
    Int stored = 1;

    skipWhite(s);
    while (s.peek() != ']') {
        if (n > 0 ? stored == temp.Rows() && UInt(stored) >= VL_REF_FLAG / 2
                  : UInt(stored) >= VL_REF_MASK) {
            // One more row would not fit a row count.
            s.setstate(std::ios::failbit);
            _Expect(false, "Couldn't read matrix row", "src/Mat", 553);
            return s;
        }
        if (n > 0 && stored == temp.Rows()) {
            Mat grown(2 * stored, n);
            for (Int i = 0; i < stored; i++)
                grown[i] = temp[i];
            temp = grown;
        }

        s >> row;
        // A failed row, or a row shorter than the first, whose missing values the text never gave.
        if (s.fail() || row.Elts() < n) {
            s.setstate(std::ios::failbit);
            _Expect(false, "Couldn't read matrix row", "src/Mat", 553);
            return s;
        }
        if (n > 0) {
            Vec target = temp[stored];
            for (Int j = 0; j < n; j++)
                target[j] = row[j];
        }
        stored++;
        skipWhite(s);
    }
    s.get();

    m.SetSize(stored, n);
    // A view keeps its shape (its resize was refused): it takes what fits.
    Int r = std::min(stored, m.Rows()), c = std::min(n, m.Cols());
    for (Int i = 0; i < r; i++) {
        Vec target = m[i], source = temp[i];
        for (Int j = 0; j < c; j++)
            target[j] = source[j];
    }
    return s;
}
