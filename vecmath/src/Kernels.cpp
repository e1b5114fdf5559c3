// The row loops of the variable-size products and of the general inverse (see Kernels.h).
#include "Kernels.h"

#include <algorithm>
#include <memory>

namespace vlkernel {

namespace {

bool processorHasAvx()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx");
}

} // namespace

// A program built for a processor with AVX copies a returned Vec4, or a row of a returned Mat4,
// with one 32-byte load. Stored 16 bytes at a time (all that SSE2 has), the value cannot be taken
// straight from the stores on their way to the cache: the load waits until they are there, some
// ten cycles each time. So where the processor has AVX, the kernels that return a Vec4 or a Mat4
// run as built for AVX (Mat.cpp, Vec4.cpp) and write each row with one 32-byte store: the same
// operations in the same order (no fused multiply-add: the library's -ffp-contract=off holds
// there too).
const bool wideStores = processorHasAvx();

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
    for (size_t kk = 0; kk < k; kk++) {
        const Real* mk = m + kk * mStride + j;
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
    for (size_t kk = 0; kk < k; kk++)
        for (int i = 0; i < R; i++)
            acc[i] = acc[i] + a[i * aStride + kk] * m[kk * mStride + j];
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

// Four rows and more times m, through packed copies: m's columns in panels of four, each panel
// holding its k rows one after the other, and four rows of a at a time spread over both lanes,
// one pair per element. The packing only moves values; every element of the result is still
// summed from 0 over k in order. Columns and rows beyond the matrix are packed as zeros and
// their sums are never stored.
namespace {

const size_t panelWidth = 4;

void packPanels(const Real* m, size_t mStride, size_t k, size_t cols, Pair* packed)
{
    for (size_t j = 0; j < cols; j += panelWidth) {
        size_t w = std::min(panelWidth, cols - j);
        for (size_t kk = 0; kk < k; kk++) {
            Real lanes[panelWidth] = {0.0, 0.0, 0.0, 0.0};
            for (size_t c = 0; c < w; c++)
                lanes[c] = m[kk * mStride + j + c];
            *packed++ = Pair{lanes[0], lanes[1]};
            *packed++ = Pair{lanes[2], lanes[3]};
        }
    }
}

void packRows(const Real* a, size_t aStride, size_t rows, size_t k, Pair* packed)
{
    for (size_t kk = 0; kk < k; kk++)
        for (size_t i = 0; i < 4; i++)
            *packed++ = splat(i < rows ? a[i * aStride + kk] : 0.0);
}

// Four rows times one panel: acc[i] holds columns (0, 1) and (2, 3) of row i.
void panelProduct(const Pair* rows, const Pair* panel, size_t k, Pair acc[4][2])
{
    Pair a00 = splat(0.0), a01 = a00, a10 = a00, a11 = a00;
    Pair a20 = a00, a21 = a00, a30 = a00, a31 = a00;
    for (size_t kk = 0; kk < k; kk++, rows += 4, panel += 2) {
        Pair b0 = panel[0], b1 = panel[1];
        Pair x = rows[0];
        a00 = a00 + x * b0;
        a01 = a01 + x * b1;
        x = rows[1];
        a10 = a10 + x * b0;
        a11 = a11 + x * b1;
        x = rows[2];
        a20 = a20 + x * b0;
        a21 = a21 + x * b1;
        x = rows[3];
        a30 = a30 + x * b0;
        a31 = a31 + x * b1;
    }
    acc[0][0] = a00; acc[0][1] = a01;
    acc[1][0] = a10; acc[1][1] = a11;
    acc[2][0] = a20; acc[2][1] = a21;
    acc[3][0] = a30; acc[3][1] = a31;
}

} // namespace

void rowsTimesMatrix(const Real* a, size_t aStride, size_t rows, const Real* m, size_t mStride,
                     size_t k, size_t cols, Real* r, size_t rStride)
{
    if (rows < 4 || k * cols < 1024) {
        // Too small to pay for the packing: straight from the operands.
        size_t i = 0;
        for (; i + 4 <= rows; i += 4)
            productRows<4>(a + i * aStride, aStride, m, mStride, k, cols, r + i * rStride, rStride);
        for (; i < rows; i++)
            productRows<1>(a + i * aStride, aStride, m, mStride, k, cols, r + i * rStride, rStride);
        return;
    }

    // Small packed copies live on the stack, larger ones on the heap.
    size_t panels = (cols + panelWidth - 1) / panelWidth;
    size_t packedSize = panels * k * 2 + 4 * k;
    const size_t onStack = 1024;
    Pair local[onStack];
    std::unique_ptr<Pair[]> heap(packedSize > onStack ? new Pair[packedSize] : 0);
    Pair* packedM = heap ? heap.get() : local;
    Pair* packedA = packedM + panels * k * 2;
    packPanels(m, mStride, k, cols, packedM);
    for (size_t i = 0; i < rows; i += 4) {
        size_t h = std::min<size_t>(4, rows - i);
        packRows(a + i * aStride, aStride, h, k, packedA);
        for (size_t p = 0; p < panels; p++) {
            Pair acc[4][2];
            panelProduct(packedA, packedM + p * k * 2, k, acc);
            size_t j = p * panelWidth, w = std::min(panelWidth, cols - j);
            for (size_t ii = 0; ii < h; ii++) {
                Real* out = r + (i + ii) * rStride + j;
                if (w == panelWidth) {
                    store(out, acc[ii][0]);
                    store(out + 2, acc[ii][1]);
                } else {
                    for (size_t c = 0; c < w; c++)
                        out[c] = acc[ii][c / 2][c % 2];
                }
            }
        }
    }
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
