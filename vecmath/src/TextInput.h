// What the text readers share: the blanks between values, as the C locale knows them.
#ifndef VECMATH_SRC_TEXTINPUT_H
#define VECMATH_SRC_TEXTINPUT_H

#include <istream>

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

#endif
