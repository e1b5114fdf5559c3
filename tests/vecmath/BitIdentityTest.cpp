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
#include <functional>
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
// and the program's (a vector of the program's products plus b, the program's sum of a * s and c).
// Each case is a function of its own, called through std::function, so that, as in a program's
// own function, a product is used only where the case uses it: a compiler allowed to contract
// fuses a product with the sum it feeds only when nothing else uses the product.

using reference::add;
using reference::div;
using reference::mul;
using reference::sub;

template <class V, int N>
struct Operands
{
    V a, b, c;
    double s, t;
    double x[N], y[N];
};

typedef std::vector<double> Results;

template <class V, int N>
struct VectorCase
{
    std::string name;
    std::function<Results(const Operands<V, N>&)> library, reference;
};

template <int N, class V>
Results elementsOf(const V& v)
{
    Results r;
    for (int i = 0; i < N; i++)
        r.push_back(v[i]);
    return r;
}

// f(i) for every element i.
template <int N, class F>
Results each(F f)
{
    Results r;
    for (int i = 0; i < N; i++)
        r.push_back(f(i));
    return r;
}

// The program's own products x[i] y[i] as a vector, formed where it is used (constant indices,
// no loop), so that the compiler sees each product feed the library's sum that follows.
template <class V, int N>
V productsOf(const double* x, const double* y)
{
    if constexpr (N == 2)
        return V(x[0] * y[0], x[1] * y[1]);
    else if constexpr (N == 3)
        return V(x[0] * y[0], x[1] * y[1], x[2] * y[2]);
    else
        return V(x[0] * y[0], x[1] * y[1], x[2] * y[2], x[3] * y[3]);
}

// The program's own sums p[i] + c[i], written out the same way, all of them before anything else
// is done (a compiler fuses a product only with a sum in the same stretch of straight-line code).
template <int N, class V>
Results sumsOf(const V& p, const V& c)
{
    std::array<double, 4> r{};
    r[0] = p[0] + c[0];
    r[1] = p[1] + c[1];
    if constexpr (N > 2)
        r[2] = p[2] + c[2];
    if constexpr (N > 3)
        r[3] = p[3] + c[3];
    return Results(r.begin(), r.begin() + N);
}

// f(o, I), element I of a result, in a function of its own: the other elements are never
// computed there, so no vectoriser packs this element's product and sum with theirs.
template <int I, class O, class F>
[[gnu::noinline]] double alone(const O& o, F f)
{
    return f(o, I);
}

// Each element of f's result alone.
template <int N, class O, class F>
Results elementsAlone(const O& o, F f)
{
    Results r{alone<0>(o, f), alone<1>(o, f)};
    if constexpr (N > 2)
        r.push_back(alone<2>(o, f));
    if constexpr (N > 3)
        r.push_back(alone<3>(o, f));
    return r;
}

template <int N, class V>
double dotRef(const V& a, const V& b)
{
    double sum = add(mul(a[0], b[0]), mul(a[1], b[1]));
    for (int i = 2; i < N; i++)
        sum = add(sum, mul(a[i], b[i]));
    return sum;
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

template <class V, int N>
std::vector<VectorCase<V, N>> vectorCases()
{
    typedef Operands<V, N> O;
    std::vector<VectorCase<V, N>> cases = {
        {"a * s", [](const O& o) { return elementsOf<N>(o.a * o.s); },
         [](const O& o) { return each<N>([&](int i) { return mul(o.a[i], o.s); }); }},
        {"the program's sum of a * s and c", [](const O& o) { return sumsOf<N>(o.a * o.s, o.c); },
         [](const O& o) { return each<N>([&](int i) { return add(mul(o.a[i], o.s), o.c[i]); }); }},
        {"the program's sum of a * s and c, each element alone",
         [](const O& o) {
             return elementsAlone<N>(o, [](const O& p, int i) { return (p.a * p.s)[i] + p.c[i]; });
         },
         [](const O& o) { return each<N>([&](int i) { return add(mul(o.a[i], o.s), o.c[i]); }); }},
    };
    std::vector<VectorCase<V, N>> more;
    if constexpr (N <= 3)
        more = {
            {"dot(a, b)", [](const O& o) { return Results{dot(o.a, o.b)}; },
             [](const O& o) { return Results{dotRef<N>(o.a, o.b)}; }},
            {"len(a)", [](const O& o) { return Results{len(o.a)}; },
             [](const O& o) { return Results{reference::sqrt(dotRef<N>(o.a, o.a))}; }},
            {"dot(a * s, b)", [](const O& o) { return Results{dot(o.a * o.s, o.b)}; },
             [](const O& o) { return Results{dotRef<N>(o.a * o.s, o.b)}; }},
            {"dot(the program's, b)",
             [](const O& o) { return Results{dot(productsOf<V, N>(o.x, o.y), o.b)}; },
             [](const O& o) { return Results{dotRef<N>(productsOf<V, N>(o.x, o.y), o.b)}; }},
            {"a == b, a != b (a, a copy, a with one element changed)",
             [](const O& o) {
                 V other = o.a;
                 other[1] = o.b[1];
                 return Results{double(o.a == o.a), double(o.a != o.a), double(o.a == V(o.a)),
                                double(o.a == other), double(o.a != other)};
             },
             [](const O& o) {
                 V other = o.a;
                 other[1] = o.b[1];
                 bool self = equalRef<N>(o.a, o.a), changed = equalRef<N>(o.a, other);
                 return Results{double(self), double(!self), double(self), double(changed),
                                double(!changed)};
             }},
        };
    cases.insert(cases.end(), more.begin(), more.end());
    if constexpr (N >= 3)
        more = {
            {"a + b", [](const O& o) { return elementsOf<N>(o.a + o.b); },
             [](const O& o) { return each<N>([&](int i) { return add(o.a[i], o.b[i]); }); }},
            {"a - b", [](const O& o) { return elementsOf<N>(o.a - o.b); },
             [](const O& o) { return each<N>([&](int i) { return sub(o.a[i], o.b[i]); }); }},
            {"-a", [](const O& o) { return elementsOf<N>(-o.a); },
             [](const O& o) { return each<N>([&](int i) { return -o.a[i]; }); }},
            {"a / s", [](const O& o) { return elementsOf<N>(o.a / o.s); },
             [](const O& o) { return each<N>([&](int i) { return div(o.a[i], o.s); }); }},
            {"a += b", [](const O& o) { V r = o.a; return elementsOf<N>(r += o.b); },
             [](const O& o) { return each<N>([&](int i) { return add(o.a[i], o.b[i]); }); }},
            {"a -= b", [](const O& o) { V r = o.a; return elementsOf<N>(r -= o.b); },
             [](const O& o) { return each<N>([&](int i) { return sub(o.a[i], o.b[i]); }); }},
            {"a *= s", [](const O& o) { V r = o.a; return elementsOf<N>(r *= o.s); },
             [](const O& o) { return each<N>([&](int i) { return mul(o.a[i], o.s); }); }},
            {"a /= s", [](const O& o) { V r = o.a; return elementsOf<N>(r /= o.s); },
             [](const O& o) { return each<N>([&](int i) { return div(o.a[i], o.s); }); }},
            // The library's products into its sums.
            {"a * s + b", [](const O& o) { return elementsOf<N>(o.a * o.s + o.b); },
             [](const O& o) { return each<N>([&](int i) { return add(mul(o.a[i], o.s), o.b[i]); }); }},
            {"b - a * s", [](const O& o) { return elementsOf<N>(o.b - o.a * o.s); },
             [](const O& o) { return each<N>([&](int i) { return sub(o.b[i], mul(o.a[i], o.s)); }); }},
            {"a * s + b * t", [](const O& o) { return elementsOf<N>(o.a * o.s + o.b * o.t); },
             [](const O& o) {
                 return each<N>([&](int i) { return add(mul(o.a[i], o.s), mul(o.b[i], o.t)); });
             }},
            {"(a * s + b) * t - c", [](const O& o) { return elementsOf<N>((o.a * o.s + o.b) * o.t - o.c); },
             [](const O& o) {
                 return each<N>([&](int i) { return sub(mul(add(mul(o.a[i], o.s), o.b[i]), o.t), o.c[i]); });
             }},
            {"b += a * s", [](const O& o) { V r = o.b; return elementsOf<N>(r += o.a * o.s); },
             [](const O& o) { return each<N>([&](int i) { return add(o.b[i], mul(o.a[i], o.s)); }); }},
            {"b -= a * s", [](const O& o) { V r = o.b; return elementsOf<N>(r -= o.a * o.s); },
             [](const O& o) { return each<N>([&](int i) { return sub(o.b[i], mul(o.a[i], o.s)); }); }},
            // The program's products into the library's sums.
            {"the program's + b", [](const O& o) { return elementsOf<N>(productsOf<V, N>(o.x, o.y) + o.b); },
             [](const O& o) { return each<N>([&](int i) { return add(mul(o.x[i], o.y[i]), o.b[i]); }); }},
            {"the program's + b, each element alone",
             [](const O& o) {
                 return elementsAlone<N>(o, [](const O& p, int i) {
                     return (productsOf<V, N>(p.x, p.y) + p.b)[i];
                 });
             },
             [](const O& o) { return each<N>([&](int i) { return add(mul(o.x[i], o.y[i]), o.b[i]); }); }},
            {"b - the program's", [](const O& o) { return elementsOf<N>(o.b - productsOf<V, N>(o.x, o.y)); },
             [](const O& o) { return each<N>([&](int i) { return sub(o.b[i], mul(o.x[i], o.y[i])); }); }},
            {"-the program's + b", [](const O& o) { return elementsOf<N>(-productsOf<V, N>(o.x, o.y) + o.b); },
             [](const O& o) { return each<N>([&](int i) { return add(-mul(o.x[i], o.y[i]), o.b[i]); }); }},
            {"b += the program's", [](const O& o) { V r = o.b; return elementsOf<N>(r += productsOf<V, N>(o.x, o.y)); },
             [](const O& o) { return each<N>([&](int i) { return add(o.b[i], mul(o.x[i], o.y[i])); }); }},
            {"b -= the program's", [](const O& o) { V r = o.b; return elementsOf<N>(r -= productsOf<V, N>(o.x, o.y)); },
             [](const O& o) { return each<N>([&](int i) { return sub(o.b[i], mul(o.x[i], o.y[i])); }); }},
        };
    else
        more.clear();
    cases.insert(cases.end(), more.begin(), more.end());
    if constexpr (N == 3) {
        auto normRef = [](const V& v) {
            double l = reference::sqrt(dotRef<N>(v, v));
            return each<N>([&](int i) { return div(v[i], l); });
        };
        more = {
            {"norm(a)", [](const O& o) { return elementsOf<N>(norm(o.a)); },
             [=](const O& o) { return normRef(o.a); }},
            {"dot(a * s + b, c)", [](const O& o) { return Results{dot(o.a * o.s + o.b, o.c)}; },
             [](const O& o) { return Results{dotRef<N>(o.a * o.s + o.b, o.c)}; }},
            {"len(a * s + b)", [](const O& o) { return Results{len(o.a * o.s + o.b)}; },
             [](const O& o) { V v = o.a * o.s + o.b; return Results{reference::sqrt(dotRef<N>(v, v))}; }},
            {"norm(a * s + b)", [](const O& o) { return elementsOf<N>(norm(o.a * o.s + o.b)); },
             [=](const O& o) { return normRef(o.a * o.s + o.b); }},
            {"len(the program's)", [](const O& o) { return Results{len(productsOf<V, N>(o.x, o.y))}; },
             [](const O& o) {
                 V v = productsOf<V, N>(o.x, o.y);
                 return Results{reference::sqrt(dotRef<N>(v, v))};
             }},
        };
        cases.insert(cases.end(), more.begin(), more.end());
    }
    return cases;
}

template <class V, int N>
void checkVectors(Values& values, const std::string& type)
{
    std::vector<VectorCase<V, N>> cases = vectorCases<V, N>();
    std::vector<Checker> checks;
    for (const VectorCase<V, N>& c : cases)
        checks.emplace_back(type + " " + c.name);
    for (int n = 0; n < 3000; n++) {
        Operands<V, N> o;
        for (int i = 0; i < N; i++) {
            o.a[i] = values.next();
            o.b[i] = values.next();
            o.c[i] = values.next();
            o.x[i] = values.next();
            o.y[i] = values.next();
        }
        o.s = values.next();
        o.t = values.next();
        for (size_t k = 0; k < cases.size(); k++) {
            Results expected = cases[k].reference(o), got = cases[k].library(o);
            for (size_t i = 0; i < expected.size(); i++)
                checks[k](expected[i], got[i], at(int(i)));
        }
    }
}

TEST_P(BitIdentity, FixedVectors)
{
    Values values(GetParam());
    checkVectors<Vec2, 2>(values, "Vec2");
    checkVectors<Vec3, 3>(values, "Vec3");
    checkVectors<Vec4, 4>(values, "Vec4");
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
