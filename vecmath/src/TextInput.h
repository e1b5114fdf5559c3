// What the text readers share: the blanks between values, as the C locale knows them, and the
// opening bracket of Vec and Mat.
#ifndef VECMATH_SRC_TEXTINPUT_H
#define VECMATH_SRC_TEXTINPUT_H

#include <istream>

#include "vecmath/Basics.h"

inline bool isWhite(std::istream::int_type c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Passes over the blanks at the front of the stream, whatever its skipws flag says.
inline void skipWhite(std::istream& s)
{
    while (isWhite(s.peek()))
        s.get();
}

// Passes over the blanks and takes the "[" that opens a Vec or a Mat. Where there is none the
// stream is left failed (with no other flag) and the warning is given: returns whether it was there.
inline bool takeOpening(std::istream& s, const char* warning, const char* sourceFile, Int line)
{
    skipWhite(s);
    if (s.peek() != '[') {
        s.clear(std::ios::failbit);
        _Expect(false, warning, sourceFile, line);
        return false;
    }
    s.get();
    return true;
}

#endif
