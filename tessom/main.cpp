// tessom, the sound field: 50 looping sounds play from random points on the upper part of a
// sphere round the origin; the arrow keys steer the listener (the red disc) over the same part of
// the sphere, and the emitter nearest to it is drawn white. A mouse drag moves the camera; closing
// the window ends the program.
#include <SDL.h>

#include <cstdlib>
#include <ctime>

#include "common/Window.h"
#include "tessom/SoundField.h"
#include "tessom/StartUp.h"

int SDL_main(int /*argc*/, char** /*argv*/)
{
    startAudio();

    openWindow(kWindowWidth, kWindowHeight, 0, SDL_HWSURFACE | SDL_OPENGL, releaseAudio);

    srand(time(nullptr));

    setUpView();
    placeEmitters();

    runFrames(SDL_PollEvent, SDL_GetTicks);

    releaseAudio();
    SDL_Quit();
    return 0;
}

// SDL 1.2 has no entry glue on Linux.
int main(int argc, char** argv)
{
    return SDL_main(argc, argv);
}
