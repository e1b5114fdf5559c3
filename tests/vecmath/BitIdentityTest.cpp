// The products, cofactors, determinants and inverses give, bit for bit, what the plain
// element-by-element formulas give: the same operations in the same order for every element
// (each sum over k in order, the variable-size sums starting from 0, inv(Mat4) as trans(adj) with
// 16 divisions). The reference below is written from those formulas, one scalar at a time.
// Wherever the reference is a number the library must give the same bits (so signed zeros count),
// and a NaN wherever the reference is NaN.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "vecmath/VecMath.h"

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// --- Values --------------------------------------------------------------------------------

enum class Kind { Random, SmallIntegers, Special };

struct Values
{
    explicit Values(Kind k) : kind(k), rng(20261212u + unsigned(k)) {}

    double next()
    {
        switch (kind) {
        case Kind::Random:
            return uniform(rng) * std::pow(10.0, std::floor(uniform(rng) * 4.0));
        case Kind::SmallIntegers: {
            // Exact products and sums that cancel to zero, with zeros of both signs.
            int i = std::uniform_int_distribution<int>(-2, 2)(rng);
            return i == 0 && (rng() & 1) ? -0.0 : double(i);
        }
        case Kind::Special:
            if (std::uniform_int_distribution<int>(0, 3)(rng) != 0)
                return uniform(rng) * 8.0;
            return specials[std::uniform_int_distribution<size_t>(0, std::size(specials) - 1)(rng)];
        }
        return 0.0;
    }

    Kind kind;
    std::mt19937_64 rng;
    std::uniform_real_distribution<double> uniform{-1.0, 1.0};
    static constexpr double specials[] = {inf, -inf, nan, 4.9e-324, -2.2e-310, 1e-300, -1e-300,
                                          1e300, -1e300, 0.0, -0.0, 1.0, -1.0};
};

std::string bits(double x)
{
    std::uint64_t u;
    std::memcpy(&u, &x, sizeof u);
    std::ostringstream s;
    s << x << " (0x" << std::hex << u << ")";
    return s.str();
}

// Counts the elements where the library differs from the reference; reports the first few.
struct Checker
{
    explicit Checker(std::string what) : what(std::move(what)) {}

    void operator()(double expected, double got, const std::string& where)
    {
        bool same = std::isnan(expected) ? std::isnan(got)
                                         : std::memcmp(&expected, &got, sizeof got) == 0;
        if (same)
            return;
        if (++failures <= 5)
            ADD_FAILURE() << what << " " << where << ": expected " << bits(expected) << ", got "
                          << bits(got);
    }

    std::string what;
    int failures = 0;
};

std::string at(int i, int j = -1)
{
    return "[" + std::to_string(i) + (j >= 0 ? "][" + std::to_string(j) : "") + "]";
}

// --- 4x4: the reference ----------------------------------------------------------------------

typedef double M4[4][4];

void cross(const double* a, const double* b, const double* c, double* r)
{
    double m01 = b[0] * c[1] - b[1] * c[0];
    double m02 = b[0] * c[2] - b[2] * c[0];
    double m03 = b[0] * c[3] - b[3] * c[0];
    double m12 = b[1] * c[2] - b[2] * c[1];
    double m13 = b[1] * c[3] - b[3] * c[1];
    double m23 = b[2] * c[3] - b[3] * c[2];
    r[0] = a[1] * m23 - a[2] * m13 + a[3] * m12;
    r[1] = -(a[0] * m23 - a[2] * m03 + a[3] * m02);
    r[2] = a[0] * m13 - a[1] * m03 + a[3] * m01;
    r[3] = -(a[0] * m12 - a[1] * m02 + a[2] * m01);
}

void adjRef(const M4& m, M4& r)
{
    cross(m[1], m[2], m[3], r[0]);
    cross(m[0], m[2], m[3], r[1]);
    cross(m[0], m[1], m[3], r[2]);
    cross(m[0], m[1], m[2], r[3]);
    for (int j = 0; j < 4; j++) {
        r[1][j] = -r[1][j];
        r[3][j] = -r[3][j];
    }
}

double detRef(const M4& m)
{
    double c[4];
    cross(m[1], m[2], m[3], c);
    return m[0][0] * c[0] + m[0][1] * c[1] + m[0][2] * c[2] + m[0][3] * c[3];
}

void invRef(const M4& m, M4& r)
{
    M4 a;
    adjRef(m, a);
    double d = m[0][0] * a[0][0] + m[0][1] * a[0][1] + m[0][2] * a[0][2] + m[0][3] * a[0][3];
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            r[i][j] = a[j][i] / d;
}

void productRef(const M4& a, const M4& b, M4& r)
{
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j] + a[i][3] * b[3][j];
}

Mat4 toMat4(const M4& a)
{
    Mat4 m;
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            m[i][j] = a[i][j];
    return m;
}

void fill(Values& values, M4& a)
{
    for (auto& row : a)
        for (double& x : row)
            x = values.next();
}

void compare(Checker& check, const M4& expected, const Mat4& got)
{
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            check(expected[i][j], got[i][j], at(i, j));
}

void compare(Checker& check, const double* expected, const Vec4& got)
{
    for (int i = 0; i < 4; i++)
        check(expected[i], got[i], at(i));
}

class BitIdentity : public ::testing::TestWithParam<Kind>
{
};

TEST_P(BitIdentity, Mat4)
{
    Values values(GetParam());
    Checker product("Mat4 * Mat4"), productInPlace("Mat4 *= Mat4"), column("Mat4 * Vec4"),
        row("Vec4 * Mat4"), rowInPlace("Vec4 *= Mat4"), cofactors("adj(Mat4)"), determinant("det(Mat4)"),
        inverse("inv(Mat4)"), crossed("cross(Vec4, Vec4, Vec4)");
    for (int n = 0; n < 3000; n++) {
        M4 a, b, r;
        fill(values, a);
        fill(values, b);
        double v[4] = {values.next(), values.next(), values.next(), values.next()};
        Mat4 ma = toMat4(a), mb = toMat4(b);
        Vec4 vv(v[0], v[1], v[2], v[3]);

        productRef(a, b, r);
        compare(product, r, ma * mb);
        Mat4 target = ma;
        target *= mb;
        compare(productInPlace, r, target);

        double c[4];
        for (int i = 0; i < 4; i++)
            c[i] = a[i][0] * v[0] + a[i][1] * v[1] + a[i][2] * v[2] + a[i][3] * v[3];
        compare(column, c, ma * vv);
        for (int j = 0; j < 4; j++)
            c[j] = v[0] * a[0][j] + v[1] * a[1][j] + v[2] * a[2][j] + v[3] * a[3][j];
        compare(row, c, vv * ma);
        Vec4 w = vv;
        w *= ma;
        compare(rowInPlace, c, w);

        cross(a[0], a[1], a[2], c);
        compare(crossed, c, cross(ma[0], ma[1], ma[2]));
        adjRef(a, r);
        compare(cofactors, r, adj(ma));
        determinant(detRef(a), det(ma), "");
        invRef(a, r);
        compare(inverse, r, inv(ma));
    }
}

// --- Variable sizes: the reference ------------------------------------------------------------

struct Dense
{
    Dense(int r, int c) : rows(r), cols(c), x(size_t(r) * size_t(c)) {}
    double& operator()(int i, int j) { return x[size_t(i) * cols + j]; }
    double operator()(int i, int j) const { return x[size_t(i) * cols + j]; }
    int rows, cols;
    std::vector<double> x;
};

Dense dense(Values& values, int r, int c)
{
    Dense d(r, c);
    for (double& x : d.x)
        x = values.next();
    return d;
}

Mat toMat(const Dense& d)
{
    Mat m(d.rows, d.cols);
    for (int i = 0; i < d.rows; i++)
        for (int j = 0; j < d.cols; j++)
            m[i][j] = d(i, j);
    return m;
}

// r[j] = ((0 + v[0] m[0][j]) + v[1] m[1][j]) + ..., over the rows of m.
std::vector<double> rowTimes(const std::vector<double>& v, const Dense& m, int cols)
{
    std::vector<double> r(size_t(cols), 0.0);
    for (int i = 0; i < m.rows; i++)
        for (int j = 0; j < cols; j++)
            r[j] = r[j] + v[i] * m(i, j);
    return r;
}

// Row i is row i of a times m, over m's first cols columns.
Dense rowsTimes(const Dense& a, const Dense& m, int cols)
{
    Dense r(a.rows, cols);
    for (int i = 0; i < a.rows; i++) {
        std::vector<double> ai(a.x.begin() + size_t(i) * a.cols,
                               a.x.begin() + size_t(i + 1) * a.cols);
        std::vector<double> ri = rowTimes(ai, m, cols);
        for (int j = 0; j < cols; j++)
            r(i, j) = ri[j];
    }
    return r;
}

// Gauss-Jordan elimination with partial pivoting on a copy, the identity turned into the inverse.
Dense inverseRef(const Dense& m, double& d)
{
    int n = m.rows;
    Dense a = m, b(n, n);
    for (int i = 0; i < n; i++)
        b(i, i) = 1.0;
    d = 1.0;
    for (int i = 0; i < n; i++) {
        int p = i;
        double best = -1.0;
        for (int j = i; j < n; j++)
            if (std::fabs(a(j, i)) > best) {
                best = std::fabs(a(j, i));
                p = j;
            }
        if (p != i) {
            for (int k = i; k < n; k++)
                std::swap(a(i, k), a(p, k));
            for (int k = 0; k < n; k++)
                std::swap(b(i, k), b(p, k));
            d = -d;
        }
        double pv = a(i, i);
        d = d * pv;
        for (int k = i + 1; k < n; k++)
            a(i, k) = a(i, k) / pv;
        for (int k = 0; k < n; k++)
            b(i, k) = b(i, k) / pv;
        for (int r = i + 1; r < n; r++) {
            double f = a(r, i);
            for (int k = i + 1; k < n; k++)
                a(r, k) = a(r, k) - f * a(i, k);
            for (int k = 0; k < n; k++)
                b(r, k) = b(r, k) - f * b(i, k);
        }
    }
    for (int i = n - 1; i >= 1; i--)
        for (int j = 0; j < i; j++) {
            double f = a(j, i);
            for (int k = 0; k < n; k++)
                b(j, k) = b(j, k) - f * b(i, k);
        }
    return b;
}

void compare(Checker& check, const Dense& expected, const Mat& got, const std::string& shape)
{
    ASSERT_EQ(got.Rows(), expected.rows) << check.what << " " << shape;
    ASSERT_EQ(got.Cols(), expected.cols) << check.what << " " << shape;
    for (int i = 0; i < expected.rows; i++)
        for (int j = 0; j < expected.cols; j++)
            check(expected(i, j), got[i][j], shape + " " + at(i, j));
}

void compare(Checker& check, const std::vector<double>& expected, const Vec& got,
             const std::string& shape)
{
    ASSERT_EQ(got.Elts(), Int(expected.size())) << check.what << " " << shape;
    for (size_t i = 0; i < expected.size(); i++)
        check(expected[i], got[Int(i)], shape + " " + at(Int(i)));
}

std::string shape(int r, int k, int c)
{
    return std::to_string(r) + "x" + std::to_string(k) + " by " + std::to_string(k) + "x" +
           std::to_string(c);
}

TEST_P(BitIdentity, VariableSizeProducts)
{
    Values values(GetParam());
    Checker product("Mat * Mat"), inPlace("Mat *= Mat"), column("Mat * Vec"), row("Vec * Mat");
    // Sizes on both sides of the kernels' blocks of rows and columns and their tails, small
    // products and products large enough to be worth packing.
    const int sizes[] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 17, 33, 35};
    for (int r : sizes)
        for (int k : sizes)
            for (int c : sizes) {
                Dense a = dense(values, r, k), b = dense(values, k, c);
                std::string where = shape(r, k, c);

                compare(product, rowsTimes(a, b, c), toMat(a) * toMat(b), where);

                // v * b over the rows of b; b * v over v's elements (c of them here).
                std::vector<double> v(static_cast<size_t>(k)), w(static_cast<size_t>(c));
                for (double& x : v)
                    x = values.next();
                for (double& x : w)
                    x = values.next();
                Vec vv(k), ww(c);
                for (int i = 0; i < k; i++)
                    vv[i] = v[i];
                for (int i = 0; i < c; i++)
                    ww[i] = w[i];
                compare(row, rowTimes(v, b, c), vv * toMat(b), where);
                std::vector<double> bw(static_cast<size_t>(k));
                for (int i = 0; i < k; i++) {
                    double sum = 0.0;
                    for (int j = 0; j < c; j++)
                        sum = sum + b(i, j) * w[j];
                    bw[i] = sum;
                }
                compare(column, bw, toMat(b) * ww, where);

                // In place: a r x c target times a k x (c + 1) matrix, k at most c; each row keeps
                // its first c values.
                if (k <= c) {
                    Dense t = dense(values, r, c), m = dense(values, k, c + 1);
                    Mat target = toMat(t);
                    target *= toMat(m);
                    compare(inPlace, rowsTimes(t, m, c), target, where);
                }
            }

    // Sums of negative zeros only: summed from +0 they end +0, from the first term -0.
    for (int n : {5, 35}) {
        Dense a(n, n), b(n, n);
        for (double& x : a.x)
            x = -0.0;
        for (double& x : b.x)
            x = 1.0;
        Dense zeros(n, n);
        std::vector<double> v(static_cast<size_t>(n), -0.0);
        compare(product, zeros, toMat(a) * toMat(b), "negative zeros " + std::to_string(n));
        compare(row, rowTimes(v, b, n), Vec(n, vl_zero) * toMat(a), "negative zeros " + std::to_string(n));
        compare(column, std::vector<double>(size_t(n), 0.0), toMat(b) * toMat(a)[0],
                "negative zeros " + std::to_string(n));
    }

    // A square matrix times itself in place is its square.
    for (int n : sizes) {
        Dense a = dense(values, n, n);
        Mat m = toMat(a);
        m *= m;
        compare(inPlace, rowsTimes(a, a, n), m, "itself " + std::to_string(n));
    }

    // Products whose packed copies are too large for the kernel's buffer on the stack.
    for (auto [r, k, c] : {std::array<int, 3>{5, 64, 37}, std::array<int, 3>{8, 40, 66}}) {
        Dense a = dense(values, r, k), b = dense(values, k, c);
        compare(product, rowsTimes(a, b, c), toMat(a) * toMat(b), shape(r, k, c));
    }
}

TEST_P(BitIdentity, GeneralInverse)
{
    Values values(GetParam());
    Checker inverse("inv(Mat)"), determinant("determinant of inv(Mat)");
    for (int n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 17, 33})
        for (int extra : {0, 3})
            for (int repeat = 0; repeat < 20; repeat++) {
                Dense m = dense(values, n, n + extra);
                double d;
                Dense expected = inverseRef(m, d);
                Real got = 0.0;
                std::string where = std::to_string(n) + "x" + std::to_string(n + extra);
                compare(inverse, expected, inv(toMat(m), &got), where);
                determinant(d, got, where);
            }
}

std::string kindName(const ::testing::TestParamInfo<Kind>& info)
{
    switch (info.param) {
    case Kind::Random: return "Random";
    case Kind::SmallIntegers: return "SmallIntegers";
    case Kind::Special: return "Special";
    }
    return "";
}

INSTANTIATE_TEST_SUITE_P(Values, BitIdentity,
                         ::testing::Values(Kind::Random, Kind::SmallIntegers, Kind::Special),
                         kindName);

} // namespace
