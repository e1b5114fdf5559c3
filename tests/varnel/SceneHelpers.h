// Shared by the scene's and the frame loop's tests: what they stand in for at link time, SDL's
// buffer swap (counted), GLUT's solid sphere (recorded, not drawn: GLUT draws only once
// initialised with a display) and OpenGL's glBegin and glVertex3f (recorded, then passed on to
// OpenGL), each record with the drawing state the shape or batch met, and glColor3f (passed on,
// then made to reach a tracking material at once); and the transforms the scene is drawn under.
#ifndef TESTS_VARNEL_SCENEHELPERS_H
#define TESTS_VARNEL_SCENEHELPERS_H

#include <GL/gl.h>

#include <vector>

#include "PlantHelpers.h"
#include "common/Camera.h"
#include "varnel/Light.h"
#include "vecmath/VecMath.h"

struct Drawn
{
    bool sphere;           // glutSolidSphere; else a glBegin batch
    GLenum mode;           // the batch's primitive
    double radius;         // the sphere's size
    int slices, stacks;
    Vec3 centre;           // where the model-view matrix puts the local origin (eye space)
    float modelView[16];   // as OpenGL gives it, column by column
    bool lighting, colorMaterial;
    GLint colorMaterialFace, colorMaterialParameter;
    float colour[4];       // the current colour
    // The front material, and the back's specular colour.
    float emission[4], diffuse[4], specular[4], backSpecular[4];
    // The batch's vertices (glVertex3f): how many, and the box around them.
    int vertices;
    float low[3], high[3];
};

// Everything drawn since the last clearDrawn, in call order, and the buffer swaps.
extern std::vector<Drawn> drawn;
extern int swapCount;
void clearDrawn();

// The records of one kind.
std::vector<Drawn> spheres();
std::vector<Drawn> batches(GLenum mode);

// The orbit camera as it stands: back by the zoom, panned, turned about x, then about y.
inline Transform cameraTransform()
{
    return shift(0, 0, -cam_zoom).then(shift(cam_tx, cam_ty, 0)).then(turn(0, cam_rotx)).then(turn(1, cam_roty));
}

// The light's place for an azimuth and an elevation: 30 out along x, turned up about z, then round
// about y.
inline Transform lightOrbit(double azimuth, double elevation)
{
    return turn(1, azimuth).then(turn(2, elevation)).then(shift(30, 0, 0));
}

#endif
