// The library's results against a table computed outside its process, with exact arithmetic:
// exact_results.py wrote ExactResults.inc beside this file, with cases that fused multiply-add,
// flush-to-zero or excess precision would change. Wherever the table has a number the library must
// give the same bits (signed zeros count), and a NaN wherever the table has NaN.
//
// Built twice: in test_vecmath, and as test_vecmath_native with -march=native -ffp-contract=fast,
// as a program of one's own might be built. Both must pass: the functions the headers declare
// (dot, len, norm, the fixed-size vectors' operators, ...) give their formulas' bits whatever the
// flags of the program that calls them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "vecmath/VecMath.h"

namespace {

struct ExactCase
{
    const char* operation;
    std::vector<std::uint64_t> inputs;
    std::vector<std::uint64_t> results;
    const char* changedBy;  // fma, ftz, x87: what would change the case's results
};

const ExactCase exactCases[] = {
#include "ExactResults.inc"
};

double fromBits(std::uint64_t u)
{
    double x;
    std::memcpy(&x, &u, sizeof x);
    return x;
}

std::uint64_t toBits(double x)
{
    std::uint64_t u;
    std::memcpy(&u, &x, sizeof u);
    return u;
}

typedef std::vector<double> Values;

Vec2 vec2(const Values& x, size_t i) { return Vec2(x[i], x[i + 1]); }
Vec3 vec3(const Values& x, size_t i) { return Vec3(x[i], x[i + 1], x[i + 2]); }
Vec4 vec4(const Values& x, size_t i) { return Vec4(x[i], x[i + 1], x[i + 2], x[i + 3]); }

Mat2 mat2(const Values& x, size_t i)
{
    Mat2 m;
    m[0] = vec2(x, i);
    m[1] = vec2(x, i + 2);
    return m;
}

Mat3 mat3(const Values& x, size_t i)
{
    return Mat3(x[i], x[i + 1], x[i + 2], x[i + 3], x[i + 4], x[i + 5], x[i + 6], x[i + 7], x[i + 8]);
}

Mat4 mat4(const Values& x, size_t i)
{
    Mat4 m;
    for (int r = 0; r < 4; r++)
        m[r] = vec4(x, i + 4 * size_t(r));
    return m;
}

Vec vec(const Values& x, size_t i, int n)
{
    Vec v(n);
    for (int k = 0; k < n; k++)
        v[k] = x[i + size_t(k)];
    return v;
}

Mat mat(const Values& x, size_t i, int n)
{
    Mat m(n, n);
    for (int r = 0; r < n; r++)
        for (int c = 0; c < n; c++)
            m[r][c] = x[i + size_t(r * n + c)];
    return m;
}

template <class V>
Values elements(const V& v, int n)
{
    Values r;
    for (int k = 0; k < n; k++)
        r.push_back(v[k]);
    return r;
}

template <class M>
Values elements(const M& m, int rows, int cols)
{
    Values r;
    for (int i = 0; i < rows; i++)
        for (int j = 0; j < cols; j++)
            r.push_back(m[i][j]);
    return r;
}

// Each operation of the table: the library's results from the inputs, in the table's order.
const std::map<std::string, std::function<Values(const Values&)>> operations = {
    {"dot(Vec2)", [](const Values& x) { return Values{dot(vec2(x, 0), vec2(x, 2))}; }},
    {"len(Vec2)", [](const Values& x) { return Values{len(vec2(x, 0))}; }},
    {"dot(Vec3)", [](const Values& x) { return Values{dot(vec3(x, 0), vec3(x, 3))}; }},
    {"len(Vec3)", [](const Values& x) { return Values{len(vec3(x, 0))}; }},
    {"norm(Vec3)", [](const Values& x) { return elements(norm(vec3(x, 0)), 3); }},
    {"Vec3*s+Vec3", [](const Values& x) { return elements(vec3(x, 0) * x[3] + vec3(x, 4), 3); }},
    {"Vec3-Vec3*s", [](const Values& x) { return elements(vec3(x, 0) - vec3(x, 3) * x[6], 3); }},
    {"Vec4*s+Vec4", [](const Values& x) { return elements(vec4(x, 0) * x[4] + vec4(x, 5), 4); }},
    {"cross(Vec4,Vec4,Vec4)",
     [](const Values& x) { return elements(cross(vec4(x, 0), vec4(x, 4), vec4(x, 8)), 4); }},
    {"Mat4*Vec4", [](const Values& x) { return elements(mat4(x, 0) * vec4(x, 16), 4); }},
    {"Vec4*Mat4", [](const Values& x) { return elements(vec4(x, 0) * mat4(x, 4), 4); }},
    {"Mat4*Mat4", [](const Values& x) { return elements(mat4(x, 0) * mat4(x, 16), 4, 4); }},
    {"det(Mat4)", [](const Values& x) { return Values{det(mat4(x, 0))}; }},
    {"inv(Mat4)", [](const Values& x) { return elements(inv(mat4(x, 0)), 4, 4); }},
    {"Mat3*Mat3", [](const Values& x) { return elements(mat3(x, 0) * mat3(x, 9), 3, 3); }},
    {"det(Mat3)", [](const Values& x) { return Values{det(mat3(x, 0))}; }},
    {"inv(Mat3)", [](const Values& x) { return elements(inv(mat3(x, 0)), 3, 3); }},
    {"det(Mat2)", [](const Values& x) { return Values{det(mat2(x, 0))}; }},
    {"inv(Mat2)", [](const Values& x) { return elements(inv(mat2(x, 0)), 2, 2); }},
    {"dot(Vec)", [](const Values& x) { return Values{dot(vec(x, 0, 3), vec(x, 3, 3))}; }},
    {"Mat*Vec", [](const Values& x) { return elements(mat(x, 0, 3) * vec(x, 9, 3), 3); }},
    {"Vec*Mat", [](const Values& x) { return elements(vec(x, 0, 3) * mat(x, 3, 3), 3); }},
    {"Mat*Mat", [](const Values& x) { return elements(mat(x, 0, 3) * mat(x, 9, 3), 3, 3); }},
};

std::string hex(std::uint64_t u)
{
    std::ostringstream s;
    s << "0x" << std::hex << u;
    return s.str();
}

std::string describe(double x)
{
    std::ostringstream s;
    s << x << " (" << hex(toBits(x)) << ")";
    return s.str();
}

TEST(ExactResults, TheLibraryGivesTheBitsOfItsFormulas)
{
    std::map<std::string, int> failures;
    for (size_t c = 0; c < std::size(exactCases); c++) {
        const ExactCase& e = exactCases[c];
        auto op = operations.find(e.operation);
        if (op == operations.end()) {
            ADD_FAILURE() << "case " << c << ": no operation " << e.operation << " in this test";
            continue;
        }
        Values inputs;
        for (std::uint64_t u : e.inputs)
            inputs.push_back(fromBits(u));
        Values got = op->second(inputs);
        ASSERT_EQ(got.size(), e.results.size()) << "case " << c << ": " << e.operation;
        for (size_t k = 0; k < got.size(); k++) {
            double expected = fromBits(e.results[k]);
            bool same = std::isnan(expected) ? std::isnan(got[k]) : toBits(got[k]) == e.results[k];
            if (same || ++failures[e.operation] > 3)
                continue;
            std::ostringstream in;
            for (std::uint64_t u : e.inputs)
                in << " " << hex(u);
            ADD_FAILURE() << e.operation << ", case " << c << " (changed by: "
                          << (*e.changedBy ? e.changedBy : "none of fma, ftz, x87") << "), result "
                          << k << ": expected " << describe(expected) << ", got "
                          << describe(got[k]) << "\n  inputs:" << in.str();
        }
    }
    for (const auto& [op, count] : failures)
        ADD_FAILURE() << op << ": " << count << " results differ from the table";
}

} // namespace
