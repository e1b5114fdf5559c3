#include "tessom/SoundField.h"

#include <GL/gl.h>
#include <SDL.h>

#include <cmath>
#include <cstdio>

#include "common/Camera.h"
#include "common/ErrorCheck.h"
#include "common/Grid.h"
#include "common/Input.h"
#include "common/ModelView.h"
#include "vecmath/VecMath.h"

FMOD_SYSTEM* fmodSystem = nullptr;
FMOD_SOUND* sounds[kNumSounds] = {};
FMOD_RESULT result = FMOD_OK;
SoundSource* SoundSourceArray[kNumSources] = {};

// The orbit camera, with this program's start values: level with the grid, 15 units back.
float cam_zoom = 15.0f;
float cam_rotx = 0;
float cam_roty = 0.001f;
float cam_tx = 0;
float cam_ty = 0;
int cam_lastx = 0;
int cam_lasty = 0;
int mouseButtons[3] = {0, 0, 0};

float lightRot[4] = {0, 0, 0, 0};
float velocity[4] = {0, 0, 0, 0};
bool upPressed = false, downPressed = false, leftPressed = false, rightPressed = false;
float velocityFactor = 0.008f;

float lightPosXLast = 0, lightPosYLast = 0, lightPosZLast = 0;
FMOD_VECTOR listenerpos = {0, 0, 0};
FMOD_VECTOR listenervel = {0, 0, 0};
FMOD_VECTOR forward = {0, 0, 1};
FMOD_VECTOR up = {0, 1, 0};

namespace {

const float kMaxSpeed = 4;
const float kTurnPerSpeed = 0.1f;  // degrees per frame for each unit of speed

} // namespace

void moveLight(float timeDiff)
{
    const bool held[4] = {upPressed, downPressed, leftPressed, rightPressed};
    for (int i = 0; i < 4; i++) {
        if (held[i])
            velocity[i] += velocityFactor * timeDiff;
        else
            velocity[i] -= velocityFactor * timeDiff;
    }
    for (int i = 0; i < 4; i++) {
        if (velocity[i] > kMaxSpeed)
            velocity[i] = kMaxSpeed;
        if (velocity[i] < 0)
            velocity[i] = 0;
    }

    // Per frame, not per millisecond: the listener turns faster at higher frame rates.
    lightRot[1] += velocity[0] * kTurnPerSpeed;
    lightRot[1] -= velocity[1] * kTurnPerSpeed;
    lightRot[0] -= velocity[2] * kTurnPerSpeed;
    lightRot[0] += velocity[3] * kTurnPerSpeed;

    if (lightRot[1] < 0)
        lightRot[1] = 0;
    if (lightRot[1] > kMaxElevation)
        lightRot[1] = kMaxElevation;
}

void updateListener(float timeDiff)
{
    // The point on the sphere out along x, turned up by the elevation and round by the azimuth.
    Vec4 lightVec = placeOnSphere(lightRot[0], lightRot[1], kSphereRadius);
    const float lightPos[3] = {static_cast<float>(lightVec[0]), static_cast<float>(lightVec[1]),
                               static_cast<float>(lightVec[2])};

    listenerpos.x = lightPos[0];
    listenerpos.y = lightPos[1];
    listenerpos.z = lightPos[2];

    // Units per second. A frame in the same millisecond as the one before divides by zero; the
    // engine takes such a velocity as no movement.
    listenervel.x = (lightPos[0] - lightPosXLast) * 1000 / timeDiff;
    listenervel.y = (lightPos[1] - lightPosYLast) * 1000 / timeDiff;
    listenervel.z = (lightPos[2] - lightPosZLast) * 1000 / timeDiff;

    lightPosXLast = lightPos[0];
    lightPosYLast = lightPos[1];
    lightPosZLast = lightPos[2];

    result = FMOD_System_Set3DListenerAttributes(fmodSystem, 0, &listenerpos, &listenervel, &forward, &up);
    ERRCHECK(result);
}

void updateSounds()
{
    float leastDistance = kSphereDiameter;
    int store = -1;  // none nearer than leastDistance yet
    for (int count = 0; count < kNumSources; count++) {
        float distance = SoundSourceArray[count]->isLive(leastDistance);
        if (distance < leastDistance) {
            leastDistance = distance;
            store = count;
        }
    }

    for (int count = 0; count < kNumSources; count++)
        if (count != store)
            SoundSourceArray[count]->deactivate();
    if (store >= 0)
        SoundSourceArray[store]->activate();
}

void display()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    applyCamera();

    // The grid: 21 lines each way across the square from -10 to 10, level with the origin.
    glColor3f(1, 1, 1);
    drawGrid(10);

    // The listener: a flat red disc of radius 1 (ten corners) around its position.
    glColor3f(1, 0, 0);
    glPushMatrix();
    glTranslatef(listenerpos.x, listenerpos.y, listenerpos.z);
    glBegin(GL_POLYGON);
    for (int i = 0; i < 10; i++) {
        float t = static_cast<float>(i * 6.283185307179586 / 10);
        glVertex3f(std::cos(t), 0, std::sin(t));
    }
    glEnd();
    glPopMatrix();

    for (int count = 0; count < kNumSources; count++)
        SoundSourceArray[count]->DrawSound();

    SDL_GL_SwapBuffers();
}

void handleEvent(const SDL_Event& event, bool& done)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        trackArrowKey(event.key.keysym.sym, event.type == SDL_KEYDOWN, upPressed, downPressed, leftPressed,
                      rightPressed);
        break;
    case SDL_QUIT:
        done = true;
        break;
    default:
        cameraMouseEvent(event);
        break;
    }
}

void advanceFrame(Uint32 timeNow, Uint32& timeThen)
{
    float timeDiff = static_cast<float>(timeNow - timeThen);
    timeThen = timeNow;

    moveLight(timeDiff);
    updateListener(timeDiff);
    updateSounds();
    FMOD_System_Update(fmodSystem);
    display();
}

void runFrames(int (*poll)(SDL_Event*), Uint32 (*clock)())
{
    Uint32 timeThen = 0;
    bool done = false;
    SDL_Event event;
    while (!done) {
        std::printf("\n NEW FRAME \n\n");

        while (poll(&event))
            handleEvent(event, done);
        advanceFrame(clock(), timeThen);
    }
}
