// tessom, the sound field: 50 looping sounds play from random points on the upper half of a
// sphere of radius 10; the arrow keys steer the listener (the red disc) over the same sphere, and
// the emitter nearest to it is drawn white. A mouse drag moves the camera; closing the window
// ends the program.
#include <SDL.h>

#include <cstdlib>
#include <ctime>

#include "common/Window.h"
#include "tessom/SoundField.h"
#include "tessom/StartUp.h"

int SDL_main(int /*argc*/, char** /*argv*/)
{
    // The audio engine and the 17 looping 3D sounds.
    startAudio();

    openWindow(kWindowWidth, kWindowHeight, 0, SDL_HWSURFACE | SDL_OPENGL, releaseAudio);

    srand(time(nullptr));

    // OpenGL state: a frustum just under 45 degrees high at aspect 2.
    setUpView();

    // The emitters, at whole-degree azimuths 0..360 and elevations 0..85.
    placeEmitters();

    runFrames(SDL_PollEvent, SDL_GetTicks);

    // The emitters' channels go with the engine.
    releaseAudio();
    SDL_Quit();
    return 0;
}

// SDL 1.2 has no entry glue on Linux.
int main(int argc, char** argv)
{
    return SDL_main(argc, argv);
}
