#include "common/Window.h"

#include <GL/glut.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void videoFailed(const char* call, const std::function<void()>& releaseAudio)
{
    std::fprintf(stderr, "%s failed: %s\n", call, SDL_GetError());
    releaseAudio();
    SDL_Quit();
    std::exit(1);
}

} // namespace

void openWindow(int width, int height, int bitsPerPixel, Uint32 flags,
                const std::function<void()>& releaseAudio)
{
    setenv("SDL_VIDEODRIVER", "x11", 0);
    if (SDL_Init(SDL_INIT_VIDEO) < 0)
        videoFailed("SDL_Init", releaseAudio);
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
    int glutArgc = 1;
    glutInit(&glutArgc, pointers);
}
