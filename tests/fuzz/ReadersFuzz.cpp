// Fuzz target for the text readers: arbitrary bytes are read into every vector and matrix type,
// owners and views alike, with and without skipws. Besides the sanitizers' checks it asserts the
// readers' promises: a failed read leaves the target as it was (and a view keeps its size), and
// a value that was read is written and read back unchanged.
#include <cstdint>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>

#include "vecmath/VecMath.h"

namespace {

// Every prompt of the library reads its answer from std::cin. Reading into a Mat view always
// asserts (a view cannot be resized), so the target answers y itself, at once and always: it
// never waits on the process's real standard input, and the view's path past the assertion is
// fuzzed too.
class AlwaysYes : public std::streambuf
{
protected:
    int_type underflow() override
    {
        setg(&answer, &answer, &answer + 1);
        return traits_type::to_int_type(answer);
    }

private:
    char answer = 'y';
};

// The readers' reports would flood the fuzzer's log: they go nowhere.
class Discard : public std::streambuf
{
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

// The buffers live as long as the process: the standard streams still flush at exit.
void setUp()
{
    static bool done = false;
    if (done)
        return;
    std::cin.rdbuf(new AlwaysYes);
    std::cerr.rdbuf(new Discard);
    done = true;
}

void require(bool condition)
{
    if (!condition)
        std::abort();
}

template <class T>
std::string text(const T& value)
{
    std::ostringstream s;
    s << std::setprecision(17) << value;
    return s.str();
}

// Reading back what was written gives the same text again.
template <class Owner>
void requireRoundTrip(const std::string& written)
{
    std::istringstream s(written);
    Owner back;
    s >> back;
    require(!s.fail());
    require(text(back) == written);
}

// Reads values one after another until a read fails or the text is used up.
template <class T, class Snapshot, class Owner>
void readAll(const std::string& input, bool skipws, T& target, Snapshot snapshot, Owner*)
{
    std::istringstream s(input);
    if (!skipws)
        s >> std::noskipws;
    for (int reads = 0; reads < 64 && s.good(); reads++) {
        std::string before = snapshot();
        s >> target;
        if (s.fail()) {
            require(snapshot() == before);
            return;
        }
        requireRoundTrip<Owner>(snapshot());
    }
}

Mat2 filledMat2(Real k)
{
    Mat2 m;
    m[0] = Vec2(k, k);
    m[1] = Vec2(k, k);
    return m;
}

void readEveryType(const std::string& input, bool skipws)
{
    {
        Vec2 v(-1, -1);
        readAll(input, skipws, v, [&] { return text(v); }, (Vec2*)0);
    }
    {
        Vec3 v(-1, -1, -1);
        readAll(input, skipws, v, [&] { return text(v); }, (Vec3*)0);
    }
    {
        Vec4 v(-1, -1, -1, -1);
        readAll(input, skipws, v, [&] { return text(v); }, (Vec4*)0);
    }
    {
        Mat2 m = filledMat2(-1);
        readAll(input, skipws, m, [&] { return text(m); }, (Mat2*)0);
    }
    {
        Mat3 m;
        m.MakeBlock(-1);
        readAll(input, skipws, m, [&] { return text(m); }, (Mat3*)0);
    }
    {
        Mat4 m;
        m.MakeBlock(-1);
        readAll(input, skipws, m, [&] { return text(m); }, (Mat4*)0);
    }
    {
        Vec v(3, -1.0, -1.0, -1.0);
        readAll(input, skipws, v, [&] { return text(v); }, (Vec*)0);
    }
    {
        Mat m(2, 2, -1.0, -1.0, -1.0, -1.0);
        readAll(input, skipws, m, [&] { return text(m); }, (Mat*)0);
    }

    // Views: the storage they view changes only by a successful read, and their size never.
    // A Vec view takes a text of at most its own count of values (its first places).
    {
        Vec2 f(-1, -1);
        Vec view(f);
        readAll(input, skipws, view, [&] { require(view.Elts() == 2); return text(view); }, (Vec*)0);
    }
    {
        Vec3 f(-1, -1, -1);
        Vec view(f);
        readAll(input, skipws, view, [&] { require(view.Elts() == 3); return text(view); }, (Vec*)0);
    }
    {
        Vec4 f(-1, -1, -1, -1);
        Vec view(f);
        readAll(input, skipws, view, [&] { require(view.Elts() == 4); return text(view); }, (Vec*)0);
    }
    // A Mat view asserts on the resize (answered y above) and takes what fits.
    {
        Mat2 f = filledMat2(-1);
        Mat view(f);
        readAll(input, skipws, view,
                [&] { require(view.Rows() == 2 && view.Cols() == 2); return text(view); }, (Mat*)0);
    }
    {
        Mat3 f;
        f.MakeBlock(-1);
        Mat view(f);
        readAll(input, skipws, view,
                [&] { require(view.Rows() == 3 && view.Cols() == 3); return text(view); }, (Mat*)0);
    }
    {
        Mat4 f;
        f.MakeBlock(-1);
        Mat view(f);
        readAll(input, skipws, view,
                [&] { require(view.Rows() == 4 && view.Cols() == 4); return text(view); }, (Mat*)0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setUp();
    if (size > 1 << 16)
        return 0;
    std::string input(reinterpret_cast<const char*>(data), size);
    readEveryType(input, true);
    readEveryType(input, false);
    return 0;
}
