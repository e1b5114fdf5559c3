// The programs' window and what draws into it.
#ifndef COMMON_WINDOW_H
#define COMMON_WINDOW_H

#include <SDL.h>

#include <functional>

// Opens the window with an OpenGL context: SDL_Init for video, the caption "varnel" and the icon
// name "varnel.ico", then the video mode. Only SDL's X11 driver gives an OpenGL context, so it is
// chosen unless the environment names another; without a display SDL would otherwise fall back
// to its text-terminal driver, which ends the process inside SDL_Init when there is no terminal.
// A program cannot run without its window: if either SDL call fails, one line goes to standard
// error, releaseAudio lets go of the audio engine, SDL shuts down and the process ends with
// status 1. The line names the display problem when SDL's X11 driver found no X server ("no
// display: DISPLAY is not set", "cannot open display :99"), else the failed call and SDL's error.
void openWindow(int width, int height, int bitsPerPixel, Uint32 flags,
                const std::function<void()>& releaseAudio);

// freeglut draws its shapes into SDL's context once it has been initialised, which needs the
// window to exist. The programs ignore their arguments, so glutInit sees only the program's name:
// none of its own options (-display, -geometry, -sync, ...) may act, or end the program when
// malformed. The name is a private copy that lives as long as the program.
void initGlut(int argc, char** argv);

#endif
