// Mat: a row-major matrix of Real whose shape is chosen at run time. It either owns a heap
// buffer or views a Mat2, Mat3 or Mat4; operator[] gives a row as a Vec view.
//
// Operands too small for an operation are reported through _Assert, naming the operation, before
// any element is touched:
//   +=, -=, +, -, ==, !=, = into a view   the right operand (the source) has fewer rows or
//                                         columns than the left one (the target)
//   = of a Mat2, Mat3, Mat4 into a view   a view of another size
//   a * b                                 b has more rows than a has columns
//   m * v                                 v has more elements than m has columns
//   v * m                                 v has fewer elements than m has rows
//   *= m                                  m has more rows, or fewer columns, than the target has
//                                         columns
//   trace, inv                            fewer columns than rows
// After a y nothing is read or written past either operand: the target stays as it was, a result
// has the shape it would have had with every element NaN (inv's determinant too), trace is NaN,
// == is false and != true. An operation that walks no element (a left operand without rows or
// columns) is not reported; neither are operands larger than needed: they take part with their
// leading rows and columns.
#ifndef VECMATH_MAT_H
#define VECMATH_MAT_H

#include <cstddef>
#include <iosfwd>

#include "vecmath/Basics.h"
#include "vecmath/Constants.h"
#include "vecmath/Mat2.h"
#include "vecmath/Mat3.h"
#include "vecmath/Mat4.h"
#include "vecmath/Vec.h"

class Mat
{
public:
    Mat();
    Mat(Int rows, Int cols);
    Mat(Int rows, Int cols, ZeroOrOne k);
    Mat(Int rows, Int cols, Block k);
    Mat(Int rows, Int cols, Double first, ...);  // rows x cols values, row by row
    Mat(const Mat& m);                           // always an owner, also when m is a view

    // Views: writing through them changes m.
    Mat(const Mat2& m);
    Mat(const Mat3& m);
    Mat(const Mat4& m);

    ~Mat();

    Int Rows() const { return Int(rows & VL_REF_MASK); }
    Int Cols() const { return Int(cols); }

    Vec operator[](Int i)       { return Vec(data + size_t(i) * cols, Int(cols), Vec::ViewTag()); }
    Vec operator[](Int i) const { return Vec(data + size_t(i) * cols, Int(cols), Vec::ViewTag()); }

    // On a view: asserts, and after a y leaves the view as it is.
    Void SetSize(Int rows, Int cols);
    Void SetSize(const Mat& m);

    Mat& operator=(const Mat& m);
    Mat& operator=(const Mat2& m);
    Mat& operator=(const Mat3& m);
    Mat& operator=(const Mat4& m);

    Void MakeZero();
    Void MakeDiag(Real k);
    Void MakeDiag();
    Void MakeBlock(Real k);
    Void MakeBlock();

    Mat& operator+=(const Mat& m);
    Mat& operator-=(const Mat& m);
    Mat& operator*=(const Mat& m);  // each row becomes that row times m
    Mat& operator*=(Real s);
    Mat& operator/=(Real s);

    Mat& Clamp(Real threshold);
    Mat& Clamp();

protected:
    Bool IsRef() const { return (rows & VL_REF_FLAG) != 0; }

    Real* data;
    UInt  rows;
    UInt  cols;

private:
    size_t Size() const { return size_t(Rows()) * cols; }
    template <class Fixed> Mat& AssignFixed(const Fixed& m, Int n);
    void Resize(Int r, Int c);
    Bool Overlaps(const Mat& m) const;
};

Bool operator==(const Mat& a, const Mat& b);
Bool operator!=(const Mat& a, const Mat& b);

Mat operator+(const Mat& a, const Mat& b);
Mat operator-(const Mat& a, const Mat& b);
Mat operator-(const Mat& m);
Mat operator*(const Mat& m, Real s);
Mat operator/(const Mat& m, Real s);
Mat operator*(const Mat& a, const Mat& b);
Vec operator*(const Mat& m, const Vec& v);  // v as a column
Vec operator*(const Vec& v, const Mat& m);  // v as a row

Mat  trans(const Mat& m);
Real trace(const Mat& m);
Mat  clamped(const Mat& m, Real threshold);
Mat  clamped(const Mat& m);
Mat  oprod(const Vec& a, const Vec& b);

// Gauss-Jordan elimination with partial pivoting; *determinant receives the determinant when
// the pointer is not null. The third argument is not used.
Mat inv(const Mat& m, Real* determinant = 0, Real epsilon = 1e-20);

std::ostream& operator<<(std::ostream& s, const Mat& m);
std::istream& operator>>(std::istream& s, Mat& m);

#endif
