#include "varnel/Frame.h"

#include "common/Input.h"
#include "varnel/Light.h"
#include "varnel/MicInput.h"
#include "varnel/Plant.h"
#include "varnel/Scene.h"
#include "vecmath/VecMath.h"

namespace {

// P: pauses, or resumes with the start rates (which varnel's analysis replaces in the same frame).
void togglePause(FrameState& frame)
{
    if (frame.paused) {
        frame.paused = false;
        frame.growthRate = kStartGrowthRate;
        frame.bendRate = kStartBendRate;
    } else {
        frame.paused = true;
    }
}

} // namespace

void handleEvent(const SDL_Event& event, FrameState& frame)
{
    switch (event.type) {
    case SDL_KEYDOWN:
        switch (event.key.keysym.sym) {
        case SDLK_ESCAPE: frame.done = true; break;
        case SDLK_p: togglePause(frame); break;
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
        frame.done = true;
        break;
    case SDL_VIDEORESIZE:
        SDL_SetVideoMode(event.resize.w, event.resize.h, kWindowDepth, kVideoFlags);
        resize(event.resize.w, event.resize.h);
        break;
    default:
        cameraMouseEvent(event);
        break;
    }
}

void handleEvents(FrameState& frame)
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handleEvent(event, frame);
}

void advanceFrame(FrameState& frame)
{
    // The analysis lets the engine update and reads the clock first; the pause overrides it.
    micInput(&frame.growthRate, &frame.bendRate);
    if (frame.paused) {
        frame.growthRate = 0;
        frame.bendRate = 0;
    }

    Uint32 timeNow = SDL_GetTicks();
    float timeDiff = static_cast<float>(timeNow - frame.timeThen);
    frame.timeThen = timeNow;

    moveLight(timeDiff);

    // The light's world position, and OpenGL's light placed there: the model-view matrix still
    // holds the light's transform, which OpenGL applies to the position once more.
    Vec4 lightPos = placeLight();

    float growthStep = frame.growthRate * timeDiff;
    float bendStep = frame.bendRate * timeDiff;

    // The plant's passes; each removes the entry pushed just before it.
    growPlant(lightPos, bendStep, growthStep);
    placeRings();

    display();
}
