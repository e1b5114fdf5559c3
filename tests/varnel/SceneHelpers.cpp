#include "SceneHelpers.h"

#include <SDL.h>
#include <GL/glut.h>
#include <dlfcn.h>

#include <algorithm>

std::vector<Drawn> drawn;
int swapCount = 0;

void clearDrawn()
{
    drawn.clear();
    swapCount = 0;
}

namespace {

Drawn record(bool sphere)
{
    Drawn d{};
    d.sphere = sphere;
    glGetFloatv(GL_MODELVIEW_MATRIX, d.modelView);
    d.centre = Vec3(d.modelView[12], d.modelView[13], d.modelView[14]);
    d.lighting = glIsEnabled(GL_LIGHTING);
    d.colorMaterial = glIsEnabled(GL_COLOR_MATERIAL);
    glGetIntegerv(GL_COLOR_MATERIAL_FACE, &d.colorMaterialFace);
    glGetIntegerv(GL_COLOR_MATERIAL_PARAMETER, &d.colorMaterialParameter);
    glGetFloatv(GL_CURRENT_COLOR, d.colour);
    glGetMaterialfv(GL_FRONT, GL_EMISSION, d.emission);
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, d.diffuse);
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, d.specular);
    glGetMaterialfv(GL_BACK, GL_SPECULAR, d.backSpecular);
    return d;
}

std::vector<Drawn> select(bool sphere, GLenum mode)
{
    std::vector<Drawn> some;
    for (const Drawn& d : drawn)
        if (d.sphere == sphere && (sphere || d.mode == mode))
            some.push_back(d);
    return some;
}

} // namespace

std::vector<Drawn> spheres() { return select(true, 0); }
std::vector<Drawn> batches(GLenum mode) { return select(false, mode); }

void SDL_GL_SwapBuffers(void)
{
    swapCount++;
}

void glutSolidSphere(double radius, GLint slices, GLint stacks)
{
    Drawn d = record(true);
    d.radius = radius;
    d.slices = slices;
    d.stacks = stacks;
    drawn.push_back(d);
}

// OpenGL has a material that tracks the current colour (GL_COLOR_MATERIAL) follow each colour at
// once. Mesa defers that to its next flush, by which time display() may track another parameter:
// after anything has been drawn, the stem's diffuse colour would land in its specular one. Read
// back at once, the colour reaches the material as OpenGL defines.
void glColor3f(GLfloat red, GLfloat green, GLfloat blue)
{
    static const auto real = reinterpret_cast<void (*)(GLfloat, GLfloat, GLfloat)>(dlsym(RTLD_NEXT, "glColor3f"));
    real(red, green, blue);
    GLfloat current[4];
    glGetFloatv(GL_CURRENT_COLOR, current);
}

// Before OpenGL's own glBegin (the next one in the libraries' order: OSMesa's), the state is
// recorded: reading state is not allowed between glBegin and glEnd.
void glBegin(GLenum mode)
{
    static const auto real = reinterpret_cast<void (*)(GLenum)>(dlsym(RTLD_NEXT, "glBegin"));
    Drawn d = record(false);
    d.mode = mode;
    drawn.push_back(d);
    real(mode);
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    static const auto real = reinterpret_cast<void (*)(GLfloat, GLfloat, GLfloat)>(dlsym(RTLD_NEXT, "glVertex3f"));
    if (!drawn.empty() && !drawn.back().sphere) {
        Drawn& d = drawn.back();
        const float v[3] = {x, y, z};
        for (int i = 0; i < 3; i++) {
            d.low[i] = d.vertices == 0 ? v[i] : std::min(d.low[i], v[i]);
            d.high[i] = d.vertices == 0 ? v[i] : std::max(d.high[i], v[i]);
        }
        d.vertices++;
    }
    real(x, y, z);
}
