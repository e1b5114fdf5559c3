// The CPU cost of one frame's plant passes on a fully branched plant (118 arrays, 1180 segments):
// growth and bending of both trees, their tip rings, and the drawing of both, on an offscreen
// OSMesa context of the program's window size, projection and camera. Each iteration ends with
// glFinish, so what the drawing hands to the software renderer is paid for in the same frame.
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdlib>

#include "support/GLContext.h"
#include "varnel/Plant.h"

namespace {

const Vec4 kLight(30, 0, 0, 1);
void drawing()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glTranslatef(0, 0, -60);
    glRotatef(27, 1, 0, 0);
    glRotatef(27, 0, 1, 0);
    stem_ptr->drawPlant();
    root_ptr->drawPlant();
}

// A context like the program's window, with a plant in which every side chain exists.
struct Scene
{
    Scene() : gl(800, 600)
    {
        if (!gl.ok())
            return;
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glMatrixMode(GL_PROJECTION);
        gluPerspective(45, static_cast<double>(800.0f / 600), 0.1, 200.0);
        glMatrixMode(GL_MODELVIEW);
        srand(2024);
        newPlant();
        for (int frame = 0; frame < 400; frame++)
            growPlant(kLight, 0.05f, 0.05f);
        placeRings();
    }
    bool ready() const { return gl.ok() && plantMemory.size() == 118; }
    GLContext gl;
};

Scene& scene()
{
    static Scene s;
    return s;
}

bool prepared(benchmark::State& state)
{
    if (!scene().ready()) {
        state.SkipWithError("no offscreen GL context, or the plant did not branch fully");
        return false;
    }
    state.counters["arrays"] = static_cast<double>(plantMemory.size());
    return true;
}

// The whole of one frame's plant work, as the frame loop does it (a bend step of 16 ms at the
// start rate; the plant is full grown, so growth only clamps).
void BM_FramePlantPasses(benchmark::State& state)
{
    if (!prepared(state))
        return;
    for (auto _ : state) {
        growPlant(kLight, 0.008f, 0.0016f);
        placeRings();
        drawing();
        glFinish();
    }
}
BENCHMARK(BM_FramePlantPasses)->Unit(benchmark::kMicrosecond);

void BM_GrowthPasses(benchmark::State& state)
{
    if (!prepared(state))
        return;
    for (auto _ : state)
        growPlant(kLight, 0.008f, 0.0016f);
}
BENCHMARK(BM_GrowthPasses)->Unit(benchmark::kMicrosecond);

void BM_RingPasses(benchmark::State& state)
{
    if (!prepared(state))
        return;
    for (auto _ : state)
        placeRings();
}
BENCHMARK(BM_RingPasses)->Unit(benchmark::kMicrosecond);

void BM_Drawing(benchmark::State& state)
{
    if (!prepared(state))
        return;
    for (auto _ : state) {
        drawing();
        glFinish();
    }
}
BENCHMARK(BM_Drawing)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
