#include "support/GLContext.h"

#include <GL/osmesa.h>
#include <GL/gl.h>

// Mesa keeps a few hundred bytes of a destroyed context's framebuffer until the process ends;
// the leak checker of the sanitizer build is told that this is Mesa's, not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libOSMesa.so\n";
}

GLContext::GLContext(int width, int height) : buffer_(static_cast<size_t>(width) * height * 4)
{
    OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
    context_ = context;
    if (context == nullptr) {
        description_ = "OSMesaCreateContextExt failed";
        return;
    }
    if (!OSMesaMakeCurrent(context, buffer_.data(), GL_UNSIGNED_BYTE, width, height)) {
        description_ = "OSMesaMakeCurrent failed";
        return;
    }
    const GLubyte* renderer = glGetString(GL_RENDERER);
    if (renderer == nullptr) {
        description_ = "GL calls do not reach the OSMesa context (is libGL linked before libOSMesa?)";
        return;
    }
    description_ = reinterpret_cast<const char*>(renderer);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    GLfloat identity[16] = {0};
    glGetFloatv(GL_MODELVIEW_MATRIX, identity);
    if (identity[0] != 1 || identity[15] != 1) {
        description_ = "the model-view matrix reads back wrong (is libGL linked before libOSMesa?)";
        return;
    }
    ok_ = true;
}

GLContext::~GLContext()
{
    if (context_ != nullptr) {
        // The software renderer may still be drawing into the buffer: let it finish first.
        glFinish();
        OSMesaDestroyContext(static_cast<OSMesaContext>(context_));
    }
}

int GLContext::modelViewDepth()
{
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    return depth;
}
