// The row loops of the variable-size products and of the general inverse (see Kernels.h).
#include "Kernels.h"

namespace vlkernel {

namespace {

// A block of R rows of the product times 2 P columns, starting at column j: every element
// summed from 0 over the k rows of m in order, two columns to a register.
template <int R, int P>
inline void productBlock(const Real* a, size_t aStride, const Real* m, size_t mStride, size_t k,
                         size_t j, Real* r, size_t rStride)
{
    Pair acc[R][P];
    for (int i = 0; i < R; i++)
        for (int p = 0; p < P; p++)
            acc[i][p] = splat(0.0);
    const Real* mk = m + j;
    for (size_t kk = 0; kk < k; kk++, mk += mStride) {
        Pair col[P];
        for (int p = 0; p < P; p++)
            col[p] = load(mk + 2 * p);
        for (int i = 0; i < R; i++) {
            Pair x = splat(a[i * aStride + kk]);
            for (int p = 0; p < P; p++)
                acc[i][p] = acc[i][p] + x * col[p];
        }
    }
    for (int i = 0; i < R; i++)
        for (int p = 0; p < P; p++)
            store(r + i * rStride + j + 2 * p, acc[i][p]);
}

// The same for the last column of an odd column count.
template <int R>
inline void productColumn(const Real* a, size_t aStride, const Real* m, size_t mStride, size_t k,
                          size_t j, Real* r, size_t rStride)
{
    Real acc[R];
    for (int i = 0; i < R; i++)
        acc[i] = 0.0;
    const Real* mk = m + j;
    for (size_t kk = 0; kk < k; kk++, mk += mStride)
        for (int i = 0; i < R; i++)
            acc[i] = acc[i] + a[i * aStride + kk] * *mk;
    for (int i = 0; i < R; i++)
        r[i * rStride + j] = acc[i];
}

template <int R>
inline void productRows(const Real* a, size_t aStride, const Real* m, size_t mStride, size_t k,
                        size_t cols, Real* r, size_t rStride)
{
    size_t j = 0;
    for (; j + 4 <= cols; j += 4)
        productBlock<R, 2>(a, aStride, m, mStride, k, j, r, rStride);
    if (j + 2 <= cols) {
        productBlock<R, 1>(a, aStride, m, mStride, k, j, r, rStride);
        j += 2;
    }
    if (j < cols)
        productColumn<R>(a, aStride, m, mStride, k, j, r, rStride);
}

} // namespace

void rowsTimesMatrix(const Real* a, size_t aStride, size_t rows, const Real* m, size_t mStride,
                     size_t k, size_t cols, Real* r, size_t rStride)
{
    size_t i = 0;
    for (; i + 4 <= rows; i += 4)
        productRows<4>(a + i * aStride, aStride, m, mStride, k, cols, r + i * rStride, rStride);
    for (; i < rows; i++)
        productRows<1>(a + i * aStride, aStride, m, mStride, k, cols, r + i * rStride, rStride);
}

void matrixTimesColumn(const Real* m, size_t stride, size_t rows, const Real* v, size_t n,
                       Real* r)
{
    size_t i = 0;
    for (; i + 2 <= rows; i += 2) {
        // Rows i and i + 1 side by side: the products two columns at a time, then their terms
        // added to each row's sum in column order.
        const Real* m0 = m + i * stride;
        const Real* m1 = m0 + stride;
        Pair sum = splat(0.0);
        size_t j = 0;
        for (; j + 2 <= n; j += 2) {
            Pair vj = load(v + j);
            Pair p = load(m0 + j) * vj, q = load(m1 + j) * vj;
            sum = sum + lows(p, q);
            sum = sum + highs(p, q);
        }
        if (j < n)
            sum = sum + Pair{m0[j] * v[j], m1[j] * v[j]};
        store(r + i, sum);
    }
    if (i < rows) {
        const Real* mi = m + i * stride;
        Real sum = 0.0;
        for (size_t j = 0; j < n; j++)
            sum = sum + mi[j] * v[j];
        r[i] = sum;
    }
}

void subtractScaled(Real* dst, const Real* src, Real f, size_t n)
{
    Pair ff = splat(f);
    size_t k = 0;
    for (; k + 4 <= n; k += 4) {
        store(dst + k, load(dst + k) - ff * load(src + k));
        store(dst + k + 2, load(dst + k + 2) - ff * load(src + k + 2));
    }
    for (; k < n; k++)
        dst[k] = dst[k] - f * src[k];
}

void divideBy(Real* dst, Real d, size_t n)
{
    Pair dd = splat(d);
    size_t k = 0;
    for (; k + 2 <= n; k += 2)
        store(dst + k, load(dst + k) / dd);
    for (; k < n; k++)
        dst[k] = dst[k] / d;
}

} // namespace vlkernel
