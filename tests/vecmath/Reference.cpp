// The formulas of Reference.h. Built with the library's own arithmetic flags, whatever the test
// that links it uses (tests/vecmath/CMakeLists.txt).
#include "Reference.h"

#include <cmath>
#include <utility>

namespace reference {

double add(double x, double y) { return x + y; }
double sub(double x, double y) { return x - y; }
double mul(double x, double y) { return x * y; }
double div(double x, double y) { return x / y; }
double sqrt(double x) { return std::sqrt(x); }

void cross(const double* a, const double* b, const double* c, double* r)
{
    // The six 2x2 minors of b and c over column pairs; each element of r expands a along three of
    // them.
    double m01 = b[0] * c[1] - b[1] * c[0];
    double m02 = b[0] * c[2] - b[2] * c[0];
    double m03 = b[0] * c[3] - b[3] * c[0];
    double m12 = b[1] * c[2] - b[2] * c[1];
    double m13 = b[1] * c[3] - b[3] * c[1];
    double m23 = b[2] * c[3] - b[3] * c[2];
    // With column 0 left out, a[1], a[2] and a[3] meet the minors of columns (2,3), (1,3) and
    // (1,2); odd elements are negated for the (-1)^i sign.
    r[0] = a[1] * m23 - a[2] * m13 + a[3] * m12;
    r[1] = -(a[0] * m23 - a[2] * m03 + a[3] * m02);
    r[2] = a[0] * m13 - a[1] * m03 + a[3] * m01;
    r[3] = -(a[0] * m12 - a[1] * m02 + a[2] * m01);
}

void adj(const M4& m, M4& r)
{
    cross(m[1], m[2], m[3], r[0]);
    cross(m[0], m[2], m[3], r[1]);
    cross(m[0], m[1], m[3], r[2]);
    cross(m[0], m[1], m[2], r[3]);
    // cross already applies the column sign (-1)^j; negating rows 1 and 3 adds (-1)^i, giving the
    // cofactor sign (-1)^(i+j).
    for (int j = 0; j < 4; j++) {
        r[1][j] = -r[1][j];
        r[3][j] = -r[3][j];
    }
}

double det(const M4& m)
{
    double c[4];
    // c holds the cofactors of row 0, so the dot product with row 0 is the Laplace expansion.
    cross(m[1], m[2], m[3], c);
    return m[0][0] * c[0] + m[0][1] * c[1] + m[0][2] * c[2] + m[0][3] * c[3];
}

void inv(const M4& m, M4& r)
{
    M4 a;
    adj(m, a);
    // The same expansion as det, taken from row 0 of the cofactors just computed.
    double d = m[0][0] * a[0][0] + m[0][1] * a[0][1] + m[0][2] * a[0][2] + m[0][3] * a[0][3];
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            r[i][j] = a[j][i] / d;
}

void product(const M4& a, const M4& b, M4& r)
{
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j] + a[i][3] * b[3][j];
}

void column(const M4& m, const double* v, double* r)
{
    for (int i = 0; i < 4; i++)
        r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2] + m[i][3] * v[3];
}

void row(const double* v, const M4& m, double* r)
{
    for (int j = 0; j < 4; j++)
        r[j] = v[0] * m[0][j] + v[1] * m[1][j] + v[2] * m[2][j] + v[3] * m[3][j];
}

std::vector<double> rowTimes(const std::vector<double>& v, const Dense& m, int cols)
{
    // Each sum starts at 0.0 and adds one term per row of m, in row order, so v needs at least
    // m.rows elements.
    std::vector<double> r(size_t(cols), 0.0);
    for (int i = 0; i < m.rows; i++)
        for (int j = 0; j < cols; j++)
            r[size_t(j)] = r[size_t(j)] + v[size_t(i)] * m(i, j);
    return r;
}

Dense rowsTimes(const Dense& a, const Dense& m, int cols)
{
    Dense r(a.rows, cols);
    for (int i = 0; i < a.rows; i++) {
        std::vector<double> ai(a.x.begin() + long(i) * a.cols, a.x.begin() + long(i + 1) * a.cols);
        std::vector<double> ri = rowTimes(ai, m, cols);
        for (int j = 0; j < cols; j++)
            r(i, j) = ri[size_t(j)];
    }
    return r;
}

std::vector<double> columnTimes(const Dense& m, const std::vector<double>& w)
{
    std::vector<double> r(size_t(m.rows));
    for (int i = 0; i < m.rows; i++) {
        double sum = 0.0;
        // Sums over w's elements, so m needs at least w.size() columns.
        for (size_t j = 0; j < w.size(); j++)
            sum = sum + m(i, int(j)) * w[j];
        r[size_t(i)] = sum;
    }
    return r;
}

Dense inverse(const Dense& m, double& d)
{
    // Only the leading n x n is used, n being the row count; a keeps m's column stride, so extra
    // columns stay untouched.
    int n = m.rows;
    Dense a = m, b(n, n);
    for (int i = 0; i < n; i++)
        b(i, i) = 1.0;
    d = 1.0;
    for (int i = 0; i < n; i++) {
        int p = i;
        // Starting below any magnitude, row i is taken unless its magnitude is NaN; if every
        // candidate is NaN, p stays i.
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
            // Each row swap flips the determinant's sign.
            d = -d;
        }
        double pv = a(i, i);
        // The unscaled pivot enters the determinant before its row is divided by it; a(i,i) itself
        // is never read again, so it is left as is.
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
    // Back substitution from the last row upward, using a's above-diagonal entries as multipliers:
    // row i of b is final before the rows above subtract it. For n = 0 both loops are empty, so b
    // is empty and d is 1.
    for (int i = n - 1; i >= 1; i--)
        for (int j = 0; j < i; j++) {
            double f = a(j, i);
            for (int k = 0; k < n; k++)
                b(j, k) = b(j, k) - f * b(i, k);
        }
    return b;
}

} // namespace reference
