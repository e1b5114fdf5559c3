/*
 * Sets up and tears down the sound field through the globals of tessom/SoundField.h: the engine
 * handle and the loaded sounds written here are read by every emitter, and each audio call's
 * status goes through `result` to ERRCHECK. Order matters: placeEmitters needs startAudio's sounds
 * and setUpView's selected model-view matrix, because each emitter starts its sound and builds its
 * position on that matrix.
 */
#include "tessom/StartUp.h"

#include <GL/gl.h>

#include <cstdio>

#include "audioengine/AudioEngine.h"
#include "common/ErrorCheck.h"
#include "tessom/SoundField.h"
#include "tessom/SoundSource.h"

void startAudio(void* extradriverdata)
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

    result = FMOD_System_Create(&fmodSystem);
    ERRCHECK(result);
    // The software channel count is set before FMOD_System_Init, as the engine requires.
    result = FMOD_System_SetSoftwareChannels(fmodSystem, 5);
    ERRCHECK(result);
    result = FMOD_System_Init(fmodSystem, 1000, FMOD_INIT_NORMAL, extradriverdata);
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
}

void setUpView()
{
    glViewport(0, 0, kWindowWidth, kWindowHeight);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glDepthFunc(GL_LESS);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    // The near plane is 0.1 and top/near is 0.04142 / 0.1 = 0.4142, about tan 22.5 degrees, so the
    // height spans 45 degrees; right/top = 2 matches 1200 / 600.
    glFrustum(-0.08284, 0.08284, -0.04142, 0.04142, 0.1, 100.0);
    glMatrixMode(GL_MODELVIEW);
}

void placeEmitters(int (*draw)())
{
    for (int count = 0; count < kNumSources; count++) {
        // Each draw must be non-negative, or the remainder is negative: std::rand's 400 gives
        // azimuth 400 % 361 = 39.
        int y = draw() % kEmitterAzimuths;
        int z = draw() % kEmitterElevations;
        int randSound = draw() % kNumSounds;
        std::printf("int y = %d\n", y);
        std::printf("int z = %d\n", z);
        std::printf("randSound = %d\n", randSound);
        // The emitters are not deleted here; they stay for the rest of the run.
        SoundSourceArray[count] = new SoundSource(static_cast<float>(y), static_cast<float>(z), randSound);
    }
}

void releaseAudio()
{
    // Every sound is released before the engine that owns it is closed and released.
    for (int i = 0; i < kNumSounds; i++) {
        result = FMOD_Sound_Release(sounds[i]);
        ERRCHECK(result);
    }
    result = FMOD_System_Close(fmodSystem);
    ERRCHECK(result);
    result = FMOD_System_Release(fmodSystem);
    ERRCHECK(result);
}
