// The arrow keys that steer a program's light or listener: each program keeps its own four
// "held" flags and passes them in.
#ifndef COMMON_ARROWKEYS_H
#define COMMON_ARROWKEYS_H

#include <SDL.h>

// A press (pressed true) or release of `key`: an arrow key sets or clears its own flag; any other
// key leaves all four as they are.
inline void trackArrowKey(SDLKey key, bool pressed, bool& up, bool& down, bool& left, bool& right)
{
    switch (key) {
    case SDLK_UP: up = pressed; break;
    case SDLK_DOWN: down = pressed; break;
    case SDLK_LEFT: left = pressed; break;
    case SDLK_RIGHT: right = pressed; break;
    default: break;
    }
}

#endif
