// The library's arithmetic gives, bit for bit, what the plain element-by-element formulas give:
// the same operations in the same order for every element (each sum over k in order, the
// variable-size sums starting from 0, inv(Mat4) as trans(adj) with 16 divisions), each rounded
// once. The reference (Reference.h) is written from those formulas, one scalar at a time, and
// built apart with the library's own flags. Wherever the reference is a number the library must
// give the same bits (so signed zeros count), and a NaN wherever the reference is NaN.
//
// Built in test_vecmath, and with a program's flags in test_vecmath_native (-O3 -march=native
// -ffp-contract=fast) and test_vecmath_lto (the same with link-time optimisation): the fixed-size
// vectors' operations are inline, compiled with those flags, and must still give the same bits,
// also where their results meet the program's own products and sums.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "vecmath/VecMath.h"

#include "Reference.h"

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

// --- 4x4 -------------------------------------------------------------------------------------

using reference::M4;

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

        reference::product(a, b, r);
        compare(product, r, ma * mb);
        Mat4 target = ma;
        target *= mb;
        compare(productInPlace, r, target);

        double c[4];
        reference::column(a, v, c);
        compare(column, c, ma * vv);
        reference::row(v, a, c);
        compare(row, c, vv * ma);
        Vec4 w = vv;
        w *= ma;
        compare(rowInPlace, c, w);

        reference::cross(a[0], a[1], a[2], c);
        compare(crossed, c, cross(ma[0], ma[1], ma[2]));
        reference::adj(a, r);
        compare(cofactors, r, adj(ma));
        determinant(reference::det(a), det(ma), "");
        reference::inv(a, r);
        compare(inverse, r, inv(ma));
    }
}

// --- Vec2, Vec3, Vec4 ----------------------------------------------------------------------------
// Each operation alone, and where its products and sums meet others: the library's own (a * s + b)
// and the program's (a vector of the program's products plus b). A compiler allowed to contract
// would fuse such a product with the sum it feeds.

using reference::add;
using reference::div;
using reference::mul;
using reference::sub;

// The reference of an operation on every element: f(i) for element i.
template <int N, class F>
std::array<double, N> each(F f)
{
    std::array<double, N> r;
    for (int i = 0; i < N; i++)
        r[size_t(i)] = f(i);
    return r;
}

template <int N, class V>
void compare(Checker& check, const std::array<double, N>& expected, const V& got)
{
    for (int i = 0; i < N; i++)
        check(expected[size_t(i)], got[i], at(i));
}

// Element-wise equality as IEEE 754 has it: a NaN equals nothing, +0 equals -0.
template <int N, class V>
bool equalRef(const V& a, const V& b)
{
    for (int i = 0; i < N; i++) {
        double x = a[i], y = b[i];
        bool same = !std::isnan(x) && !std::isnan(y) &&
                    (std::memcmp(&x, &y, sizeof x) == 0 || (x == 0.0 && y == 0.0));
        if (!same)
            return false;
    }
    return true;
}

template <int N>
double dotRef(const double* a, const double* b)
{
    double sum = add(mul(a[0], b[0]), mul(a[1], b[1]));
    for (int i = 2; i < N; i++)
        sum = add(sum, mul(a[i], b[i]));
    return sum;
}

// The operations every vector type shares, with those of Vec3 and Vec4 (N > 2) beside them.
template <class V, int N>
void checkVectors(Values& values)
{
    const std::string type = N == 2 ? "Vec2" : N == 3 ? "Vec3" : "Vec4";
    std::map<std::string, Checker> checks;
    auto check = [&](const std::string& name) -> Checker& {
        return checks.try_emplace(name, type + " " + name).first->second;
    };
    auto draw = [&]() {
        V v;
        for (int i = 0; i < N; i++)
            v[i] = values.next();
        return v;
    };
    for (int n = 0; n < 3000; n++) {
        const V a = draw(), b = draw(), c = draw();
        const double s = values.next(), t = values.next();
        double x[N], y[N];
        for (int i = 0; i < N; i++) {
            x[i] = values.next();
            y[i] = values.next();
        }
        // Element i of a vector of the program's own products x[i] * y[i].
        V programs;
        for (int i = 0; i < N; i++)
            programs[i] = x[i] * y[i];
        auto xy = [&](int i) { return mul(x[i], y[i]); };

        compare<N>(check("a * s"), each<N>([&](int i) { return mul(a[i], s); }), a * s);
        auto dots = [&](const V& p, const V& q) {
            double u[N], v[N];
            for (int i = 0; i < N; i++) {
                u[i] = p[i];
                v[i] = q[i];
            }
            return dotRef<N>(u, v);
        };
        if constexpr (N <= 3) {
            check("dot(a, b)")(dots(a, b), dot(a, b), "");
            check("len(a)")(reference::sqrt(dots(a, a)), len(a), "");
            V as = a * s;
            check("dot(a * s, b)")(dots(as, b), dot(a * s, b), "");
            check("dot(program's, b)")(dots(programs, b), dot(programs, b), "");
            check("len(program's)")(reference::sqrt(dots(programs, programs)), len(programs), "");
            const V same = a;
            V other = a;
            other[n % N] = values.next();
            for (const V* p : std::array<const V*, 3>{&a, &same, &other}) {
                bool equal = equalRef<N>(a, *p);
                check("a == b")(equal, a == *p, "");
                check("a != b")(!equal, a != *p, "");
            }
        }
        if constexpr (N >= 3) {
            compare<N>(check("a + b"), each<N>([&](int i) { return add(a[i], b[i]); }), a + b);
            compare<N>(check("a - b"), each<N>([&](int i) { return sub(a[i], b[i]); }), a - b);
            compare<N>(check("-a"), each<N>([&](int i) { return -a[i]; }), -a);
            compare<N>(check("a / s"), each<N>([&](int i) { return div(a[i], s); }), a / s);
            V r = a;
            compare<N>(check("a += b"), each<N>([&](int i) { return add(a[i], b[i]); }), r += b);
            r = a;
            compare<N>(check("a -= b"), each<N>([&](int i) { return sub(a[i], b[i]); }), r -= b);
            r = a;
            compare<N>(check("a *= s"), each<N>([&](int i) { return mul(a[i], s); }), r *= s);
            r = a;
            compare<N>(check("a /= s"), each<N>([&](int i) { return div(a[i], s); }), r /= s);

            // The library's products into its sums.
            compare<N>(check("a * s + b"), each<N>([&](int i) { return add(mul(a[i], s), b[i]); }),
                       a * s + b);
            compare<N>(check("b - a * s"), each<N>([&](int i) { return sub(b[i], mul(a[i], s)); }),
                       b - a * s);
            compare<N>(check("a * s + b * t"),
                       each<N>([&](int i) { return add(mul(a[i], s), mul(b[i], t)); }),
                       a * s + b * t);
            compare<N>(check("(a * s + b) * t - c"),
                       each<N>([&](int i) { return sub(mul(add(mul(a[i], s), b[i]), t), c[i]); }),
                       (a * s + b) * t - c);
            r = b;
            compare<N>(check("b += a * s"), each<N>([&](int i) { return add(b[i], mul(a[i], s)); }),
                       r += a * s);
            r = b;
            compare<N>(check("b -= a * s"), each<N>([&](int i) { return sub(b[i], mul(a[i], s)); }),
                       r -= a * s);
            // The program's products into the library's sums.
            compare<N>(check("program's + b"), each<N>([&](int i) { return add(xy(i), b[i]); }),
                       programs + b);
            compare<N>(check("b - program's"), each<N>([&](int i) { return sub(b[i], xy(i)); }),
                       b - programs);
            compare<N>(check("-program's + b"), each<N>([&](int i) { return add(-xy(i), b[i]); }),
                       -programs + b);
            r = b;
            compare<N>(check("b += program's"), each<N>([&](int i) { return add(b[i], xy(i)); }),
                       r += programs);
            r = b;
            compare<N>(check("b -= program's"), each<N>([&](int i) { return sub(b[i], xy(i)); }),
                       r -= programs);
        }
        if constexpr (N == 3) {
            double l = reference::sqrt(dots(a, a));
            compare<N>(check("norm(a)"), each<N>([&](int i) { return div(a[i], l); }), norm(a));
            V step = a * s + b;
            double ls = reference::sqrt(dots(step, step));
            check("dot(a * s + b, c)")(dots(step, c), dot(a * s + b, c), "");
            check("len(a * s + b)")(ls, len(a * s + b), "");
            compare<N>(check("norm(a * s + b)"), each<N>([&](int i) { return div(step[i], ls); }),
                       norm(a * s + b));
        }
    }
}

TEST_P(BitIdentity, FixedVectors)
{
    Values values(GetParam());
    checkVectors<Vec2, 2>(values);
    checkVectors<Vec3, 3>(values);
    checkVectors<Vec4, 4>(values);
}

// --- Variable sizes ----------------------------------------------------------------------------

using reference::Dense;
using reference::rowTimes;
using reference::rowsTimes;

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
                compare(column, reference::columnTimes(b, w), toMat(b) * ww, where);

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
                Dense expected = reference::inverse(m, d);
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
