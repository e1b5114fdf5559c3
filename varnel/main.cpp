// varnel (and varnelSteady): a plant grows from the origin, its stem bending toward a light the
// arrow keys steer, its roots toward a point below. The microphone's loudness sets the growth
// rate and its pitch the bend rate (varnelSteady keeps fixed rates). Enter plants a new plant,
// P pauses the growth, Escape ends the program, a mouse drag moves the camera.
#include <SDL.h>

#include <cstdlib>
#include <ctime>

#include "audioengine/AudioEngine.h"
#include "common/ErrorCheck.h"
#include "common/Input.h"
#include "common/Window.h"
#include "varnel/Light.h"
#include "varnel/MicInput.h"
#include "varnel/Plant.h"
#include "varnel/Scene.h"
#include "vecmath/VecMath.h"

namespace {

const int kWidth = 800;
const int kHeight = 600;
const int kDepth = 32;
const Uint32 kVideoFlags = SDL_HWSURFACE | SDL_OPENGL | SDL_RESIZABLE;
const float kStartGrowthRate = 0.0001f;
const float kStartBendRate = 0.0005f;

void releaseAudio()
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
    // Audio capture: the microphone records into a looping buffer that plays, unheard, on a
    // channel whose wave data and spectrum the analysis reads.
    startMicrophone();

    openWindow(kWidth, kHeight, kDepth, kVideoFlags, releaseAudio);
    initGlut(argc, argv);

    Uint32 timeThen = 0;
    srand(time(nullptr));

    startScene(kWidth, kHeight);

    float growthRate = kStartGrowthRate;
    float bendRate = kStartBendRate;
    newPlant();
    bool paused = false;
    bool done = false;
    SDL_Event event;

    while (!done) {
        while (SDL_PollEvent(&event)) {
            switch (event.type) {
            case SDL_KEYDOWN:
                switch (event.key.keysym.sym) {
                case SDLK_ESCAPE: done = true; break;
                case SDLK_p:
                    if (paused) {
                        paused = false;
                        growthRate = kStartGrowthRate;
                        bendRate = kStartBendRate;
                    } else {
                        paused = true;
                    }
                    break;
                case SDLK_RETURN: newPlant(); break;
                default:
                    trackArrowKey(event.key.keysym.sym, true, upPressed, downPressed, leftPressed, rightPressed);
                    break;
                }
                break;
            case SDL_KEYUP:
                trackArrowKey(event.key.keysym.sym, false, upPressed, downPressed, leftPressed, rightPressed);
                break;
            case SDL_QUIT:
                done = true;
                break;
            case SDL_VIDEORESIZE:
                SDL_SetVideoMode(event.resize.w, event.resize.h, kDepth, kVideoFlags);
                resize(event.resize.w, event.resize.h);
                break;
            default:
                cameraMouseEvent(event);
                break;
            }
        }

        micInput(&growthRate, &bendRate);
        if (paused) {
            growthRate = 0;
            bendRate = 0;
        }

        Uint32 timeNow = SDL_GetTicks();
        float timeDiff = static_cast<float>(timeNow - timeThen);
        timeThen = timeNow;

        moveLight(timeDiff);

        // The light's world position, and OpenGL's light placed there: the model-view matrix
        // still holds the light's transform, which OpenGL applies to the position once more.
        Vec4 lightPos = placeLight();

        float growthStep = growthRate * timeDiff;
        float bendStep = bendRate * timeDiff;

        // The plant's passes; each removes the entry pushed just before it.
        growPlant(lightPos, bendStep, growthStep);
        placeRings();

        display();
    }

    releaseAudio();
    SDL_Quit();
    return 0;
}

// SDL 1.2 has no entry glue on Linux.
int main(int argc, char** argv)
{
    return SDL_main(argc, argv);
}
