// varnelAudioSDL: records from the microphone and draws a cube whose height follows the
// loudness and whose turn speeds up with the dominant pitch, over a grid and a plot of the
// latest wave samples. Only the window's close request ends it.
#include <SDL.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdio>
#include <cstring>

#include "audioengine/AudioEngine.h"
#include "common/ErrorCheck.h"
#include "common/Window.h"
#include "varnelAudioSDL/Analysis.h"
#include "varnelAudioSDL/OnDraw.h"

namespace {

const int kWidth = 640;
const int kHeight = 480;
// The banner's rule, 95 characters wide.
const char kRule[] =
    "===============================================================================================";

void releaseAudio(FMOD_SYSTEM* fmodSystem, FMOD_SOUND* sound, FMOD_RESULT& result)
{
    result = FMOD_Sound_Release(sound);
    ERRCHECK(result);
    result = FMOD_System_Close(fmodSystem);
    ERRCHECK(result);
    result = FMOD_System_Release(fmodSystem);
    ERRCHECK(result);
}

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
    FMOD_RESULT result;
    FMOD_CREATESOUNDEXINFO exinfo;

    // The microphone records into a looping buffer that plays, unheard, on a channel whose wave
    // data and spectrum the analysis reads.
    result = FMOD_System_Create(&fmodSystem);
    ERRCHECK(result);
    result = FMOD_System_Init(fmodSystem, 100, FMOD_INIT_NORMAL, nullptr);
    ERRCHECK(result);
    std::memset(&exinfo, 0, sizeof(FMOD_CREATESOUNDEXINFO));
    exinfo.cbsize = sizeof(FMOD_CREATESOUNDEXINFO);
    exinfo.numchannels = 1;
    exinfo.format = FMOD_SOUND_FORMAT_PCM16;
    exinfo.defaultfrequency = 44100;
    exinfo.length = 11025;
    result = FMOD_System_CreateSound(fmodSystem, nullptr,
                                     FMOD_LOOP_NORMAL | FMOD_2D | FMOD_SOFTWARE | FMOD_OPENUSER,
                                     &exinfo, &sound);
    ERRCHECK(result);
    result = FMOD_System_RecordStart(fmodSystem, sound, 1);
    ERRCHECK(result);
    result = FMOD_System_PlaySound(fmodSystem, FMOD_CHANNEL_REUSE, sound, 0, &channel);
    ERRCHECK(result);
    result = FMOD_Channel_SetVolume(channel, 0.0f);
    ERRCHECK(result);

    openWindow(kWidth, kHeight, 0, SDL_HWSURFACE | SDL_OPENGL,
               [&] { releaseAudio(fmodSystem, sound, result); });
    initGlut(argc, argv);

    // A square aspect on a 4:3 window: the picture is stretched sideways.
    glViewport(0, 0, kWidth, kHeight);
    glShadeModel(GL_SMOOTH);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, 1.0, 0.1, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    SDL_Event event;
    Uint32 timeNow = 0;
    bool done = false;
    while (!done) {
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT)
                done = true;
        }

        float wave[kWaveValues];
        gatherFrame(analysis, channel, wave, result);

        timeNow = SDL_GetTicks();
        advanceWindows(analysis, timeNow);

        OnDraw(wave, analysis.maxVolNow, analysis.maxVolThen, analysis.freqNow, analysis.freqThen,
               timeNow, analysis.numSeconds);

        FMOD_System_Update(fmodSystem);
    }

    // The recording and its channel end with the engine.
    releaseAudio(fmodSystem, sound, result);
    SDL_Quit();
    return 0;
}

// SDL 1.2 has no entry glue on Linux.
int main(int argc, char** argv)
{
    return SDL_main(argc, argv);
}
