// The CPU cost of one frame of tessom with its 50 emitters, part by part: the listener's steering
// and placement with the nearest marking; the engine's update after 2 ms (50 channels, 5 of them
// really mixed); the drawing of the scene in the program's 1200x600 window, ended with glFinish
// so that the software renderer's work is paid for in the same frame.
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

#include "audioengine/TestDevices.h"
#include "common/Camera.h"
#include "support/GLContext.h"
#include "tessom/SoundField.h"
#include "tessom/SoundSource.h"
#include "tessom/StartUp.h"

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
        // The program's own start-up on the engine's test devices; it opens ../gameSounds/...
        const std::filesystem::path here = std::filesystem::current_path();
        std::filesystem::current_path(TESSOM_SOUNDS_DIR);
        audioengine::TestDevices devices;
        startAudio(&devices);
        std::filesystem::current_path(here);
        setUpView();

        // The emitters as the program places them (what they print goes nowhere).
        std::fflush(stdout);
        const int savedStdout = dup(1);
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, 1);
        std::srand(1);
        placeEmitters();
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
