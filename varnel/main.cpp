// varnel (and varnelSteady): a plant grows from the origin, its stem bending toward a light the
// arrow keys steer, its roots toward a point below. The microphone's loudness sets the growth
// rate and its pitch the bend rate (varnelSteady keeps fixed rates). Enter plants a new plant,
// P pauses the growth, Escape ends the program, a mouse drag moves the camera.
#include <SDL.h>

#include <cstdlib>
#include <ctime>

#include "common/Microphone.h"
#include "common/Window.h"
#include "varnel/Frame.h"
#include "varnel/MicInput.h"
#include "varnel/Plant.h"
#include "varnel/Scene.h"

int SDL_main(int argc, char** argv)
{
    // Audio capture: the microphone records into a looping buffer that plays, unheard, on a
    // channel whose wave data and spectrum the analysis reads.
    startMicrophone(&fmodSystem, &sound, &channel);

    openWindow(kWindowWidth, kWindowHeight, kWindowDepth, kVideoFlags, [] { stopMicrophone(fmodSystem, sound); });
    initGlut(argc, argv);

    // The first frame's clock reading measures from 0.
    FrameState frame;
    srand(time(nullptr));

    startScene(kWindowWidth, kWindowHeight);

    // The start rates, not paused, not done (FrameState's start values), and the first plant.
    newPlant();

    // The frame in which Escape or the close request arrives still runs to its end.
    while (!frame.done) {
        handleEvents(frame);
        advanceFrame(frame);
    }

    // The recording and its channel end with the engine.
    stopMicrophone(fmodSystem, sound);
    SDL_Quit();
    return 0;
}

// SDL 1.2 has no entry glue on Linux.
int main(int argc, char** argv)
{
    return SDL_main(argc, argv);
}
