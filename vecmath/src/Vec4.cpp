// The fixed-size vectors' arithmetic, and the text form of all the fixed-size types.
//
//   Vec2, Vec3     * s, element-wise operators, ==, !=; dot, len, norm: inline in the headers,
//                  compiled here as well for the programs that call them (see Basics.h)
//   Vec4           element-wise operators (as those of Vec2 and Vec3); MakeUnit (reports an
//                  index outside 0..3), ==, !=; cross of three, proj
//   Mat4           the products (as the vectors' element-wise operators)
//   text form      writeVector, writeMatrix: << of Vec2, Vec3, Vec4, Mat2, Mat3, Mat4
//                  readFixed: >> of the same six, all or nothing, with the warnings of a vector
//                  (VectorMessages) or of a matrix (MatrixMessages)
//
// Vec and Mat have their own text form in Vec.cpp and Mat.cpp.
#define VECMATH_OUT_OF_LINE
#include "vecmath/Vec4.h"
#include "vecmath/Vec2.h"
#include "vecmath/Vec3.h"
#include "vecmath/Mat2.h"
#include "vecmath/Mat3.h"
#include "vecmath/Mat4.h"
#include "Kernels.h"
#include "TextInput.h"

#include <iostream>

// --- Vec4 ---------------------------------------------------------------------------------
// The small operations of Vec2, Vec3 and Vec4, and the products of Mat4, are written in their
// headers and compiled here as well (VECMATH_OUT_OF_LINE, above the includes), for the programs
// whose headers only declare them (see Basics.h). The rest of Vec4 is here only.

Vec4& Vec4::MakeUnit(Int i, Real k)
{
    if (i >= 0 && i <= 3) {
        elt[0] = 0.0; elt[1] = 0.0; elt[2] = 0.0; elt[3] = 0.0;
        elt[i] = k;
    } else {
        _Assert(false, "(Vec4::MakeUnit) illegal unit vector", "src/Vec4", 29);
    }
    return *this;
}

Bool Vec4::operator==(const Vec4& a) const
{
    return elt[0] == a.elt[0] && elt[1] == a.elt[1] && elt[2] == a.elt[2] && elt[3] == a.elt[3];
}

Bool Vec4::operator!=(const Vec4& a) const
{
    return !(*this == a);
}

namespace {

// As built for AVX, writing 32 bytes at once (see wideStores in Kernels.cpp).
__attribute__((target("avx"))) void crossWide(const Real* a, const Real* b, const Real* c, Real* r)
{
    vlkernel::vec4Cross<true>(a, b, c, r);
}

} // namespace

Vec4 cross(const Vec4& a, const Vec4& b, const Vec4& c)
{
    // The 2x2 minors of the rows b and c, then each element expands along a (lane 0 of the
    // cofactors' pairwise cross).
    Vec4 result;
    if (vlkernel::wideStores)
        crossWide(&a[0], &b[0], &c[0], &result[0]);
    else
        vlkernel::vec4Cross<false>(&a[0], &b[0], &c[0], &result[0]);
    return result;
}

Vec3 proj(const Vec4& v)
{
    // Elements 0 and 1 with one 16-byte store, which a caller's 16-byte load takes straight from it.
    Vec3 result;
    vlkernel::store(&result[0], vlkernel::Pair{v[0], v[1]} / vlkernel::splat(v[3]));
    result[2] = v[2] / v[3];
    return result;
}

// --- Text form of the fixed-size vectors and matrices ------------------------------------

namespace {

// Takes characters with the stream's formatted extraction until one that is not white space
// has been taken or an extraction fails. Returns whether any character was taken; c holds the
// last one.
bool takeNonWhite(std::istream& s, char& c)
{
    bool taken = false;
    char next;
    while (s >> next) {
        taken = true;
        c = next;
        if (!isWhite(next))
            break;
    }
    return taken;
}

// The caller's width pads the "[" and every element but the first.
template <class V, int N>
std::ostream& writeVector(std::ostream& s, const V& v)
{
    std::streamsize w = s.width();
    s << '[' << v[0];
    for (int i = 1; i < N; i++) {
        s << ' ';
        s.width(w);
        s << v[i];
    }
    s << ']';
    return s;
}

// Row 0 is written while the width is 0; every later row gets the caller's width back.
template <class M, int N>
std::ostream& writeMatrix(std::ostream& s, const M& m)
{
    std::streamsize w = s.width();
    s << '[' << m[0];
    for (int i = 1; i < N; i++) {
        s << std::endl;
        s.width(w);
        s << m[i];
    }
    s << ']' << std::endl;
    return s;
}

struct VectorMessages
{
    static constexpr const char* open = "Error: Expected '[' while reading vector\n";
    static constexpr const char* part = "Error: Expected number while reading vector\n";
    static constexpr const char* close = "Error: Expected ']' while reading vector\n";
};

struct MatrixMessages
{
    static constexpr const char* open = "Expected '[' while reading matrix\n";
    static constexpr const char* part = "Expected number while reading matrix\n";
    static constexpr const char* close = "Expected ']' while reading matrix\n";
};

// "[", N parts (numbers or rows), "]"; the target changes only when all of it was read.
template <class T, int N, class Messages>
std::istream& readFixed(std::istream& s, T& target)
{
    char c = 0;
    if (!takeNonWhite(s, c) || c != '[') {
        s.clear(std::ios::failbit);
        std::cerr << Messages::open;
        return s;
    }

    T temp;
    for (int i = 0; i < N; i++)
        s >> temp[i];  // a failed part leaves the stream failed for the parts after it
    if (s.fail()) {
        std::cerr << Messages::part;
        return s;
    }

    takeNonWhite(s, c);
    if (c != ']') {
        s.clear(std::ios::failbit);
        std::cerr << Messages::close;
        return s;
    }

    target = temp;
    return s;
}

} // namespace

std::ostream& operator<<(std::ostream& s, const Vec2& v) { return writeVector<Vec2, 2>(s, v); }
std::ostream& operator<<(std::ostream& s, const Vec3& v) { return writeVector<Vec3, 3>(s, v); }
std::ostream& operator<<(std::ostream& s, const Vec4& v) { return writeVector<Vec4, 4>(s, v); }
std::ostream& operator<<(std::ostream& s, const Mat2& m) { return writeMatrix<Mat2, 2>(s, m); }
std::ostream& operator<<(std::ostream& s, const Mat3& m) { return writeMatrix<Mat3, 3>(s, m); }
std::ostream& operator<<(std::ostream& s, const Mat4& m) { return writeMatrix<Mat4, 4>(s, m); }

std::istream& operator>>(std::istream& s, Vec2& v) { return readFixed<Vec2, 2, VectorMessages>(s, v); }
std::istream& operator>>(std::istream& s, Vec3& v) { return readFixed<Vec3, 3, VectorMessages>(s, v); }
std::istream& operator>>(std::istream& s, Vec4& v) { return readFixed<Vec4, 4, VectorMessages>(s, v); }
std::istream& operator>>(std::istream& s, Mat2& m) { return readFixed<Mat2, 2, MatrixMessages>(s, m); }
std::istream& operator>>(std::istream& s, Mat3& m) { return readFixed<Mat3, 3, MatrixMessages>(s, m); }
std::istream& operator>>(std::istream& s, Mat4& m) { return readFixed<Mat4, 4, MatrixMessages>(s, m); }
