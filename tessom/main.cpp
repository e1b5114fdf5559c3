// tessom, the sound field: 50 looping sounds play from random points on the upper half of a
// sphere of radius 10; the arrow keys steer the listener (the red disc) over the same sphere, and
// the emitter nearest to it is drawn white. A mouse drag moves the camera; closing the window
// ends the program.
#include <SDL.h>
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "audioengine/AudioEngine.h"
#include "common/Camera.h"
#include "common/ErrorCheck.h"
#include "common/Window.h"
#include "tessom/SoundField.h"
#include "tessom/SoundSource.h"

namespace {

const int kWidth = 1200;
const int kHeight = 600;

void releaseAudio()
{
    for (int i = 0; i < kNumSounds; i++) {
        result = FMOD_Sound_Release(sounds[i]);
        ERRCHECK(result);
    }
    result = FMOD_System_Close(fmodSystem);
    ERRCHECK(result);
    result = FMOD_System_Release(fmodSystem);
    ERRCHECK(result);
}

} // namespace

int SDL_main(int /*argc*/, char** /*argv*/)
{
    const char* mystrings[kNumSounds] = {
        "../gameSounds/gameSounds1.aif",  "../gameSounds/gameSounds2.aif",
        "../gameSounds/gameSounds3.aif",  "../gameSounds/gameSounds4.aif",
        "../gameSounds/gameSounds5.aif",  "../gameSounds/gameSounds6.aif",
        "../gameSounds/gameSounds7.aif",  "../gameSounds/gameSounds8.aif",
        "../gameSounds/gameSounds9.aif",  "../gameSounds/gameSounds10.aif",
        "../gameSounds/gameSounds11.aif", "../gameSounds/gameSounds12.aif",
        "../gameSounds/gameSounds13.aif", "../gameSounds/gameSounds14.aif",
        "../gameSounds/gameSounds15.aif", "../gameSounds/gameSounds16.aif",
        "../gameSounds/gameSounds17.aif"};

    // The audio engine and the 17 looping 3D sounds.
    result = FMOD_System_Create(&fmodSystem);
    ERRCHECK(result);
    result = FMOD_System_SetSoftwareChannels(fmodSystem, 5);
    ERRCHECK(result);
    result = FMOD_System_Init(fmodSystem, 1000, FMOD_INIT_NORMAL, nullptr);
    ERRCHECK(result);
    result = FMOD_System_Set3DSettings(fmodSystem, 1.0f, 1.0f, 1.0f);
    ERRCHECK(result);
    for (int i = 0; i < kNumSounds; i++) {
        result = FMOD_System_CreateSound(fmodSystem, mystrings[i], FMOD_SOFTWARE | FMOD_3D | FMOD_LOOP_NORMAL,
                                         nullptr, &sounds[i]);
        ERRCHECK(result);
        result = FMOD_Sound_Set3DMinMaxDistance(sounds[i], 1.0f, 1000.0f);
        ERRCHECK(result);
        result = FMOD_Sound_SetMode(sounds[i], FMOD_LOOP_NORMAL);
        ERRCHECK(result);
    }

    openWindow(kWidth, kHeight, 0, SDL_HWSURFACE | SDL_OPENGL, releaseAudio);

    Uint32 timeThen = 0;
    srand(time(nullptr));

    // OpenGL state: a frustum just under 45 degrees high at aspect 2.
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glDepthFunc(GL_LESS);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glFrustum(-0.08284, 0.08284, -0.04142, 0.04142, 0.1, 100.0);
    glMatrixMode(GL_MODELVIEW);

    // The emitters, at whole-degree azimuths 0..360 and elevations 0..85.
    for (int count = 0; count < kNumSources; count++) {
        int y = rand() % 361;
        int z = rand() % 86;
        int randSound = rand() % kNumSounds;
        std::printf("int y = %d\n", y);
        std::printf("int z = %d\n", z);
        std::printf("randSound = %d\n", randSound);
        SoundSourceArray[count] = new SoundSource(static_cast<float>(y), static_cast<float>(z), randSound);
    }

    bool done = false;
    SDL_Event event;
    while (!done) {
        std::printf("\n NEW FRAME \n\n");

        while (SDL_PollEvent(&event)) {
            switch (event.type) {
            case SDL_KEYDOWN:
                switch (event.key.keysym.sym) {
                case SDLK_UP: upPressed = true; break;
                case SDLK_DOWN: downPressed = true; break;
                case SDLK_LEFT: leftPressed = true; break;
                case SDLK_RIGHT: rightPressed = true; break;
                default: break;
                }
                break;
            case SDL_KEYUP:
                switch (event.key.keysym.sym) {
                case SDLK_UP: upPressed = false; break;
                case SDLK_DOWN: downPressed = false; break;
                case SDLK_LEFT: leftPressed = false; break;
                case SDLK_RIGHT: rightPressed = false; break;
                default: break;
                }
                break;
            case SDL_MOUSEMOTION:
                motion(event.motion.x, event.motion.y);
                break;
            case SDL_MOUSEBUTTONDOWN:
                cameraButtonDown(event.button.button, event.button.x, event.button.y);
                break;
            case SDL_MOUSEBUTTONUP:
                cameraButtonUp(event.button.button);
                break;
            case SDL_QUIT:
                done = true;
                break;
            default:
                break;
            }
        }

        Uint32 timeNow = SDL_GetTicks();
        float timeDiff = static_cast<float>(timeNow - timeThen);
        timeThen = timeNow;

        moveLight(timeDiff);
        updateListener(timeDiff);
        updateSounds();
        FMOD_System_Update(fmodSystem);
        display();
    }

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
