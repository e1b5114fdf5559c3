// The plain formulas that the library's results are held to, written one scalar operation at a
// time, in a unit of their own (Reference.cpp) that is always built as the library is: no fused
// multiply-add, no fast math, no link-time optimisation, no -march. So a test built with a
// program's flags (-O3 -march=native -ffp-contract=fast, -flto, another compiler) still compares
// the library with the formulas' own bits: nothing of the reference is compiled with those flags.
#ifndef TESTS_VECMATH_REFERENCE_H
#define TESTS_VECMATH_REFERENCE_H

#include <cstddef>
#include <vector>

namespace reference {

// One operation each, rounded to double: a caller that composes them gets each step rounded.
double add(double x, double y);
double sub(double x, double y);
double mul(double x, double y);
double div(double x, double y);
double sqrt(double x);

// --- 4x4, rows of four ---------------------------------------------------------------------

typedef double M4[4][4];

// Element i: (-1)^i times the 3x3 determinant of a, b, c without column i.
void cross(const double* a, const double* b, const double* c, double* r);
void adj(const M4& m, M4& r);  // cofactors, not transposed
double det(const M4& m);       // along row 0
void inv(const M4& m, M4& r);  // trans(adj(m)), each element divided by the determinant
void product(const M4& a, const M4& b, M4& r);
void column(const M4& m, const double* v, double* r);  // m v
void row(const double* v, const M4& m, double* r);     // v m

// --- Variable sizes ------------------------------------------------------------------------

struct Dense
{
    Dense(int r, int c) : rows(r), cols(c), x(std::size_t(r) * std::size_t(c)) {}
    double& operator()(int i, int j) { return x[std::size_t(i) * std::size_t(cols) + std::size_t(j)]; }
    double operator()(int i, int j) const { return x[std::size_t(i) * std::size_t(cols) + std::size_t(j)]; }
    int rows, cols;
    std::vector<double> x;
};

// r[j] = ((0 + v[0] m[0][j]) + v[1] m[1][j]) + ..., over the rows of m and its first cols columns.
std::vector<double> rowTimes(const std::vector<double>& v, const Dense& m, int cols);
// Row i is row i of a times m, over m's first cols columns.
Dense rowsTimes(const Dense& a, const Dense& m, int cols);
// r[i] = ((0 + m[i][0] w[0]) + m[i][1] w[1]) + ..., over the elements of w.
std::vector<double> columnTimes(const Dense& m, const std::vector<double>& w);
// Gauss-Jordan elimination with partial pivoting on a copy, the identity turned into the inverse;
// d is the determinant, the product of the pivots with the sign of the row swaps.
Dense inverse(const Dense& m, double& d);

} // namespace reference

#endif
