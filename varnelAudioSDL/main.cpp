// varnelAudioSDL: records from the microphone and draws a cube whose height follows the
// loudness and whose turn speeds up with the dominant pitch, over a grid and a plot of the
// latest wave samples. Only the window's close request ends it.
#include <SDL.h>

#include <cstdio>

#include "audioengine/AudioEngine.h"
#include "common/Microphone.h"
#include "common/Window.h"
#include "varnelAudioSDL/Analysis.h"
#include "varnelAudioSDL/Frame.h"
#include "varnelAudioSDL/OnDraw.h"

namespace {

// The banner's rule, 95 characters wide.
const char kRule[] =
    "===============================================================================================";

} // namespace

int SDL_main(int argc, char** argv)
{
    std::printf("%s\n", kRule);
    std::printf("Varnel Audio Demo.\n");
    std::printf("%s\n\n", kRule);

    AnalysisState analysis;

    FMOD_SYSTEM* fmodSystem = nullptr;
    FMOD_SOUND* sound = nullptr;
    FMOD_CHANNEL* channel = nullptr;

    // The microphone records into a looping buffer that plays, unheard, on a channel whose wave
    // data and spectrum the analysis reads.
    startMicrophone(&fmodSystem, &sound, &channel);

    openWindow(kWindowWidth, kWindowHeight, 0, SDL_HWSURFACE | SDL_OPENGL,
               [&] { stopMicrophone(fmodSystem, sound); });
    initGlut(argc, argv);

    // A square aspect on a 4:3 window: the picture is stretched sideways.
    setUpView();

    SDL_Event event;
    bool done = false;
    while (!done) {
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT)
                done = true;
        }

        runFrame(analysis, fmodSystem, channel, SDL_GetTicks);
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
