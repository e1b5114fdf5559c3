// The CPU cost of one frame's plant passes on a fully branched plant (118 arrays, 1180 segments):
// growth and bending of both trees, their tip rings, and the scene drawing (display: the grid,
// the two spheres and both trees under the camera), on an offscreen OSMesa context set up by the
// program's start-up for its window size. Each iteration ends with glFinish, so what the drawing
// hands to the software renderer is paid for in the same frame.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glut.h>

#include <cstdlib>

#include "support/GLContext.h"
#include "varnel/Light.h"
#include "varnel/Plant.h"
#include "varnel/Scene.h"

// display() ends with SDL's buffer swap, which has no window to swap here: each iteration ends
// with glFinish instead. GLUT draws its spheres only once initialised with a display: here they
// are drawn with a GLU quadric, filled with smooth normals, as GLUT draws them.
void SDL_GL_SwapBuffers(void) {}

void glutSolidSphere(double radius, GLint slices, GLint stacks)
{
    static GLUquadric* quadric = gluNewQuadric();
    gluSphere(quadric, radius, slices, stacks);
}

namespace {

// A context like the program's window, set up by its start-up, with a plant in which every side
// chain exists.
struct Scene
{
    Scene() : gl(800, 600)
    {
        if (!gl.ok())
            return;
        startScene(800, 600);
        srand(2024);
        newPlant();
        const Vec4 light = placeLight();
        for (int frame = 0; frame < 400; frame++)
            growPlant(light, 0.05f, 0.05f);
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

// The whole of one frame's GL work, as the frame loop does it after the analysis: the light
// placed, the plant's passes (a bend step of 16 ms at the start rate; the plant is full grown, so
// growth only clamps) and the scene drawn.
void BM_FramePlantPasses(benchmark::State& state)
{
    if (!prepared(state))
        return;
    for (auto _ : state) {
        growPlant(placeLight(), 0.008f, 0.0016f);
        placeRings();
        display();
        glFinish();
    }
}
BENCHMARK(BM_FramePlantPasses)->Unit(benchmark::kMicrosecond);

void BM_GrowthPasses(benchmark::State& state)
{
    if (!prepared(state))
        return;
    const Vec4 light = placeLight();
    for (auto _ : state)
        growPlant(light, 0.008f, 0.0016f);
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
        display();
        glFinish();
    }
}
BENCHMARK(BM_Drawing)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
