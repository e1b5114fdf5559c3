// An offscreen OpenGL context (OSMesa, software rendering) for tests and benchmarks that need a
// real fixed-function matrix stack but no window. Executables that use it link OSMesa before
// libGL: with libGL first every GL call lands in the dispatch library and does nothing.
#ifndef TESTS_SUPPORT_GLCONTEXT_H
#define TESTS_SUPPORT_GLCONTEXT_H

#include <string>
#include <vector>

class GLContext
{
public:
    // Creates a width x height RGBA context with a depth buffer and makes it current.
    GLContext(int width = 64, int height = 64);
    ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    // False when no context could be made current, or when GL calls do not reach it.
    bool ok() const { return ok_; }
    // What went wrong, or the renderer's name.
    const std::string& description() const { return description_; }

    // The current depth of the model-view stack.
    static int modelViewDepth();

private:
    void* context_ = nullptr;
    std::vector<unsigned char> buffer_;
    bool ok_ = false;
    std::string description_;
};

#endif
