// SDL 1.2 events as the tests hand them to a program's event handling: a key pressed or released,
// and a mouse button or motion. Plain code (no test framework).
#ifndef TESTS_SUPPORT_SDLEVENTS_H
#define TESTS_SUPPORT_SDLEVENTS_H

#include <SDL.h>

// A key event (SDL_KEYDOWN or SDL_KEYUP) of `sym`.
inline SDL_Event key(Uint8 type, SDLKey sym)
{
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.keysym.sym = sym;
    return e;
}

// A mouse event: SDL_MOUSEMOTION to (x, y), or SDL_MOUSEBUTTONDOWN or SDL_MOUSEBUTTONUP of
// `button` at (x, y).
inline SDL_Event mouse(Uint8 type, Uint8 button, Uint16 x, Uint16 y)
{
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.type = type;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.type = type;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

#endif
