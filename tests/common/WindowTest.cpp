// The window the programs cannot run without: when it cannot be had, one line says why, the
// audio engine is let go of and the program ends with status 1.
#include "common/Window.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

TEST(Window, WithoutOneTheProgramSaysWhyReleasesItsAudioAndEnds)
{
    struct Case
    {
        const char* driver;   // SDL_VIDEODRIVER, null: not set
        const char* display;  // DISPLAY, null: not set
        std::string line;     // standard error, or its start
    };
    const Case cases[] = {
        {nullptr, nullptr, "no display: DISPLAY is not set\n"},
        {nullptr, "", "no display: DISPLAY is not set\n"},
        {nullptr, ":12345", "cannot open display :12345\n"},
        // A video driver the environment names is kept: SDL's dummy driver has no OpenGL.
        {"dummy", nullptr, "SDL_SetVideoMode failed: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.driver ? c.driver : "no driver") + ", " + (c.display ? c.display : "no display"));
        const ChildResult r = runInChild([&c] {
            if (c.driver)
                setenv("SDL_VIDEODRIVER", c.driver, 1);
            else
                unsetenv("SDL_VIDEODRIVER");
            if (c.display)
                setenv("DISPLAY", c.display, 1);
            else
                unsetenv("DISPLAY");
            openWindow(64, 48, 0, SDL_OPENGL, [] { std::fputs("audio released\n", stdout); });
            std::fputs("window open\n", stdout);
        });
        EXPECT_TRUE(r.exited);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, "audio released\n");
        EXPECT_EQ(r.err.substr(0, c.line.size()), c.line);
    }
}

TEST(Window, GlutKnowsTheProgramByItsName)
{
    // freeglut names the program in what it prints: here that it found no display to open.
    struct Case { int argc; const char* name; const char* shown; };
    const Case cases[] = {{1, "tessom", "freeglut (tessom): "}, {0, nullptr, "freeglut (varnel): "}};
    for (const Case& c : cases) {
        const ChildResult r = runInChild([&c] {
            unsetenv("DISPLAY");
            std::string name = c.name ? c.name : "";
            char* argv[] = {c.name ? &name[0] : nullptr, nullptr};
            initGlut(c.argc, argv);
        });
        EXPECT_NE(r.err.find(c.shown), std::string::npos) << r.err;
    }
}
