#include "vecmath/Mat4.h"

Mat4::Mat4(Real a, Real b, Real c, Real d,
           Real e, Real f, Real g, Real h,
           Real i, Real j, Real k, Real l,
           Real m, Real n, Real o, Real p)
{
    row[0] = Vec4(a, b, c, d);
    row[1] = Vec4(e, f, g, h);
    row[2] = Vec4(i, j, k, l);
    row[3] = Vec4(m, n, o, p);
}

Mat4::Mat4(const Mat4& m)
{
    for (Int i = 0; i < 4; i++)
        row[i] = m.row[i];
}

Mat4& Mat4::operator=(const Mat4& m)
{
    for (Int i = 0; i < 4; i++)
        row[i] = m.row[i];
    return *this;
}

Void Mat4::MakeZero()
{
    MakeBlock(0.0);
}

Void Mat4::MakeDiag(Real k)
{
    for (Int i = 0; i < 4; i++)
        for (Int j = 0; j < 4; j++)
            row[i][j] = (i == j) ? k : 0.0;
}

Void Mat4::MakeBlock(Real k)
{
    for (Int i = 0; i < 4; i++)
        for (Int j = 0; j < 4; j++)
            row[i][j] = k;
}

Mat4& Mat4::MakeHRot(const Vec4& q)
{
    Real x = q[0], y = q[1], z = q[2], w = q[3];

    MakeDiag(1.0);

    row[0][0] = 1.0 - 2.0 * y * y - 2.0 * z * z;
    row[0][1] = 2.0 * x * y - 2.0 * z * w;
    row[0][2] = 2.0 * x * z + 2.0 * y * w;

    row[1][0] = 2.0 * x * y + 2.0 * z * w;
    row[1][1] = 1.0 - 2.0 * x * x - 2.0 * z * z;
    row[1][2] = 2.0 * y * z - 2.0 * x * w;

    row[2][0] = 2.0 * x * z - 2.0 * y * w;
    row[2][1] = 2.0 * y * z + 2.0 * x * w;
    row[2][2] = 1.0 - 2.0 * x * x - 2.0 * y * y;

    return *this;
}

Mat4& Mat4::MakeHRot(const Vec3& axis, Real theta)
{
    Real h = 0.5 * theta;
    Real s = std::sin(h);
    return MakeHRot(Vec4(s * axis[0], s * axis[1], s * axis[2], std::cos(h)));
}

Mat4& Mat4::MakeHScale(const Vec3& s)
{
    MakeDiag(1.0);
    row[0][0] = s[0];
    row[1][1] = s[1];
    row[2][2] = s[2];
    return *this;
}

Mat4& Mat4::MakeHTrans(const Vec3& t)
{
    MakeDiag(1.0);
    row[0][3] = t[0];
    row[1][3] = t[1];
    row[2][3] = t[2];
    return *this;
}

Mat4& Mat4::Transpose()
{
    for (Int i = 0; i < 4; i++)
        for (Int j = i + 1; j < 4; j++) {
            Real upper = row[i][j];
            row[i][j] = row[j][i];
            row[j][i] = upper;
        }
    return *this;
}

Mat4& Mat4::AddShift(const Vec3& t)
{
    row[0][3] += t[0];
    row[1][3] += t[1];
    row[2][3] += t[2];
    return *this;
}

Mat4& Mat4::operator+=(const Mat4& m)
{
    for (Int i = 0; i < 4; i++)
        row[i] += m.row[i];
    return *this;
}

Mat4& Mat4::operator-=(const Mat4& m)
{
    for (Int i = 0; i < 4; i++)
        row[i] -= m.row[i];
    return *this;
}

Mat4& Mat4::operator*=(const Mat4& m)
{
    // The product goes to a temporary first, so m *= m squares m.
    *this = *this * m;
    return *this;
}

Mat4& Mat4::operator*=(Real s)
{
    for (Int i = 0; i < 4; i++)
        row[i] *= s;
    return *this;
}

Mat4& Mat4::operator/=(Real s)
{
    for (Int i = 0; i < 4; i++)
        row[i] /= s;
    return *this;
}

Bool Mat4::operator==(const Mat4& m) const
{
    return row[0] == m.row[0] && row[1] == m.row[1] && row[2] == m.row[2] && row[3] == m.row[3];
}

Bool Mat4::operator!=(const Mat4& m) const
{
    return !(*this == m);
}

Mat4 Mat4::operator+(const Mat4& m) const
{
    Mat4 result(*this);
    return result += m;
}

Mat4 Mat4::operator-(const Mat4& m) const
{
    Mat4 result(*this);
    return result -= m;
}

Mat4 Mat4::operator-() const
{
    Mat4 result;
    for (Int i = 0; i < 4; i++)
        result.row[i] = -row[i];
    return result;
}

Mat4 Mat4::operator*(const Mat4& m) const
{
    Mat4 result;
    for (Int i = 0; i < 4; i++)
        for (Int j = 0; j < 4; j++) {
            Real sum = row[i][0] * m.row[0][j];
            for (Int k = 1; k < 4; k++)
                sum += row[i][k] * m.row[k][j];
            result.row[i][j] = sum;
        }
    return result;
}

Mat4 Mat4::operator*(Real s) const
{
    Mat4 result(*this);
    return result *= s;
}

Mat4 Mat4::operator/(Real s) const
{
    Mat4 result(*this);
    return result /= s;
}

Vec4 operator*(const Mat4& m, const Vec4& v)
{
    Vec4 result;
    for (Int i = 0; i < 4; i++) {
        Real sum = m[i][0] * v[0];
        for (Int k = 1; k < 4; k++)
            sum += m[i][k] * v[k];
        result[i] = sum;
    }
    return result;
}

Vec4 operator*(const Vec4& v, const Mat4& m)
{
    Vec4 result;
    for (Int j = 0; j < 4; j++) {
        Real sum = v[0] * m[0][j];
        for (Int k = 1; k < 4; k++)
            sum += v[k] * m[k][j];
        result[j] = sum;
    }
    return result;
}

Vec4& operator*=(Vec4& v, const Mat4& m)
{
    v = v * m;
    return v;
}

Mat4 oprod(const Vec4& a, const Vec4& b)
{
    Mat4 result;
    for (Int i = 0; i < 4; i++)
        for (Int j = 0; j < 4; j++)
            result[i][j] = a[i] * b[j];
    return result;
}

Mat4 trans(const Mat4& m)
{
    Mat4 result;
    for (Int i = 0; i < 4; i++)
        for (Int j = 0; j < 4; j++)
            result[i][j] = m[j][i];
    return result;
}

Mat4 adj(const Mat4& m)
{
    Mat4 result;
    result[0] =  cross(m[1], m[2], m[3]);
    result[1] = -cross(m[0], m[2], m[3]);
    result[2] =  cross(m[0], m[1], m[3]);
    result[3] = -cross(m[0], m[1], m[2]);
    return result;
}

Real trace(const Mat4& m)
{
    return m[0][0] + m[1][1] + m[2][2] + m[3][3];
}

Real det(const Mat4& m)
{
    Vec4 c = cross(m[1], m[2], m[3]);
    Real sum = m[0][0] * c[0];
    for (Int j = 1; j < 4; j++)
        sum += m[0][j] * c[j];
    return sum;
}

Mat4 inv(const Mat4& m)
{
    Mat4 a = adj(m);
    Real d = m[0][0] * a[0][0];
    for (Int j = 1; j < 4; j++)
        d += m[0][j] * a[0][j];

    Mat4 result = trans(a);
    for (Int i = 0; i < 4; i++)
        for (Int j = 0; j < 4; j++)
            result[i][j] /= d;
    return result;
}
