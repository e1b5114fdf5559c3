// The library's reports. Everything goes to the standard error stream, flushed after every
// output operation so that the prompt shows before the answer is read.
#include "vecmath/Basics.h"

#include <cstdlib>
#include <iostream>

namespace {

void report(const char* kind, const char* message, const char* file, Int line)
{
    std::cerr << "\n*** " << kind << " (line " << line << " in " << file << "): " << message
              << std::endl;
}

// Asks whether to go on; anything but a lower-case y (after blanks and line ends) aborts.
void promptOrAbort()
{
    std::cerr << "    Continue? [y/n] " << std::flush;
    char answer = 0;
    if (std::cin >> answer && answer == 'y')
        return;
    std::abort();
}

} // namespace

Void _Assert(Int condition, const char* errorMessage, const char* sourceFile, Int line)
{
    if (condition)
        return;
    report("Assert failed", errorMessage, sourceFile, line);
    promptOrAbort();
}

Void _Expect(Int condition, const char* warningMessage, const char* sourceFile, Int line)
{
    if (condition)
        return;
    report("Warning", warningMessage, sourceFile, line);
}

Void _CheckRange(Int i, Int lowerBound, Int upperBound, const char* rangeMessage,
                 const char* sourceFile, Int line)
{
    if (lowerBound <= i && i < upperBound)
        return;
    report("Range Error", rangeMessage, sourceFile, line);
    promptOrAbort();
}
