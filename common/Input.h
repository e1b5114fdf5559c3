// What the programs do alike with SDL's input events: the arrow keys that steer a light or a
// listener (each program keeps its own four "held" flags and passes them in), and the mouse that
// drives the orbit camera.
#ifndef COMMON_INPUT_H
#define COMMON_INPUT_H

#include <SDL.h>

#include "common/Camera.h"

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

// The mouse's events for the orbit camera: a motion goes to `motion`, a button press to
// `cameraButtonDown`, a release to `cameraButtonUp`, each with the event's own values. Any other
// event does nothing.
inline void cameraMouseEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_MOUSEMOTION: motion(event.motion.x, event.motion.y); break;
    case SDL_MOUSEBUTTONDOWN: cameraButtonDown(event.button.button, event.button.x, event.button.y); break;
    case SDL_MOUSEBUTTONUP: cameraButtonUp(event.button.button); break;
    default: break;
    }
}

#endif
