// The CPU cost of one frame of tessom with its 50 emitters, part by part: the listener's steering
// and placement with the nearest marking; the engine's update after 2 ms (50 channels, 5 of them
// really mixed); the drawing of the scene in the program's 1200x600 window, ended with glFinish
// so that the software renderer's work is paid for in the same frame.
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "audioengine/TestDevices.h"
#include "common/Camera.h"
#include "support/GLContext.h"
#include "tessom/SoundField.h"
#include "tessom/SoundSource.h"

// No window here: the buffer swap is the software renderer finishing its work.
void SDL_GL_SwapBuffers(void)
{
    glFinish();
}

namespace {

struct Field
{
    GLContext gl{1200, 600};

    Field()
    {
        if (!gl.ok()) {
            std::fprintf(stderr, "bench_tessom: %s\n", gl.description().c_str());
            std::exit(1);
        }
        audioengine::useTestDevices(audioengine::MicrophoneFn());
        bool ok = FMOD_System_Create(&fmodSystem) == FMOD_OK &&
                  FMOD_System_SetSoftwareChannels(fmodSystem, 5) == FMOD_OK &&
                  FMOD_System_Init(fmodSystem, 1000, FMOD_INIT_NORMAL, nullptr) == FMOD_OK &&
                  FMOD_System_Set3DSettings(fmodSystem, 1, 1, 1) == FMOD_OK;
        for (int i = 0; ok && i < kNumSounds; i++) {
            const std::string path = std::string(TESSOM_SOUNDS_DIR) + "/gameSounds" + std::to_string(i + 1) + ".aif";
            ok = FMOD_System_CreateSound(fmodSystem, path.c_str(), FMOD_SOFTWARE | FMOD_3D | FMOD_LOOP_NORMAL,
                                         nullptr, &sounds[i]) == FMOD_OK &&
                 FMOD_Sound_Set3DMinMaxDistance(sounds[i], 1, 1000) == FMOD_OK;
        }
        if (!ok) {
            std::fprintf(stderr, "bench_tessom: the audio engine could not be set up\n");
            std::exit(1);
        }

        glViewport(0, 0, 1200, 600);
        glEnable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        glFrustum(-0.08284, 0.08284, -0.04142, 0.04142, 0.1, 100.0);
        glMatrixMode(GL_MODELVIEW);

        // The emitters as the program places them (their position lines go nowhere).
        std::fflush(stdout);
        const int savedStdout = dup(1);
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, 1);
        std::srand(1);
        for (int count = 0; count < kNumSources; count++) {
            int y = std::rand() % 361;
            int z = std::rand() % 86;
            int randSound = std::rand() % kNumSounds;
            SoundSourceArray[count] = new SoundSource(static_cast<float>(y), static_cast<float>(z), randSound);
        }
        std::fflush(stdout);
        dup2(savedStdout, 1);
        close(savedStdout);
        close(devNull);
        cam_rotx = 30;
        rightPressed = true;
    }

    ~Field()
    {
        for (SoundSource*& s : SoundSourceArray)
            delete s;
        for (FMOD_SOUND* s : sounds)
            FMOD_Sound_Release(s);
        FMOD_System_Close(fmodSystem);
        FMOD_System_Release(fmodSystem);
    }
};

Field& field()
{
    static Field f;
    return f;
}

void BM_ListenerAndNearest(benchmark::State& state)
{
    field();
    for (auto _ : state) {
        moveLight(2);
        updateListener(2);
        updateSounds();
    }
}
BENCHMARK(BM_ListenerAndNearest)->Unit(benchmark::kMicrosecond);

void BM_EngineUpdate(benchmark::State& state)
{
    field();
    for (auto _ : state) {
        moveLight(2);
        updateListener(2);
        audioengine::advanceClock(fmodSystem, 2);
        FMOD_System_Update(fmodSystem);
    }
}
BENCHMARK(BM_EngineUpdate)->Unit(benchmark::kMicrosecond);

void BM_Display(benchmark::State& state)
{
    field();
    for (auto _ : state)
        display();
}
BENCHMARK(BM_Display)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
