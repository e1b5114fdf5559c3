/*
 * Opens the SDL video window and prepares glut. Every SDL failure becomes one line on standard
 * error, the caller's audio release, SDL_Quit and exit status 1, all through leave. initFailed
 * probes the X display itself only to name the cause more precisely; otherwise it falls back to
 * SDL's own error.
 */
#include "common/Window.h"

#include <GL/glut.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

[[noreturn]] void leave(const std::function<void()>& releaseAudio)
{
    releaseAudio();
    SDL_Quit();
    std::exit(1);
}

[[noreturn]] void videoFailed(const char* call, const std::function<void()>& releaseAudio)
{
    std::fprintf(stderr, "%s failed: %s\n", call, SDL_GetError());
    leave(releaseAudio);
}

// SDL's X11 driver reports only "No available video device" when it cannot reach an X server.
// Says which display problem it was, when it was one.
[[noreturn]] void initFailed(const std::function<void()>& releaseAudio)
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && std::strcmp(driver, "x11") == 0) {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) {
            std::fprintf(stderr, "no display: DISPLAY is not set\n");
            leave(releaseAudio);
        }
        Display* connection = XOpenDisplay(display);
        if (!connection) {
            std::fprintf(stderr, "cannot open display %s\n", display);
            leave(releaseAudio);
        }
        // The display opened, so an X server is reachable. The connection is closed again, and the
        // failure is reported with SDL's error.
        XCloseDisplay(connection);
    }
    videoFailed("SDL_Init", releaseAudio);
}

} // namespace

void openWindow(int width, int height, int bitsPerPixel, Uint32 flags,
                const std::function<void()>& releaseAudio)
{
    // The last argument 0 keeps a driver the environment already names.
    setenv("SDL_VIDEODRIVER", "x11", 0);
    if (SDL_Init(SDL_INIT_VIDEO) < 0)
        initFailed(releaseAudio);
    SDL_WM_SetCaption("varnel", "varnel.ico");
    if (SDL_SetVideoMode(width, height, bitsPerPixel, flags) == nullptr)
        videoFailed("SDL_SetVideoMode", releaseAudio);
}

void initGlut(int argc, char** argv)
{
    static std::string name;
    name = argc > 0 && argv[0] ? argv[0] : "varnel";
    static char* pointers[2];
    pointers[0] = &name[0];
    pointers[1] = nullptr;
    // A count of 1 hides every argument after the program's name from glutInit.
    int glutArgc = 1;
    glutInit(&glutArgc, pointers);
}
