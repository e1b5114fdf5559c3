#include "common/Window.h"

#include <GL/glut.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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
    static std::vector<std::string> copies;
    static std::vector<char*> pointers;
    for (int i = 0; i < argc; i++)
        copies.emplace_back(argv[i]);
    for (std::string& s : copies)
        pointers.push_back(&s[0]);
    pointers.push_back(nullptr);
    int glutArgc = argc;
    glutInit(&glutArgc, pointers.data());
}
