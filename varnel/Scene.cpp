#include "varnel/Scene.h"

#include <SDL.h>
#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glut.h>

#include "common/Camera.h"
#include "common/Grid.h"
#include "varnel/Light.h"
#include "varnel/Plant.h"

// The orbit camera the scene is drawn under, with this program's start values.
float cam_zoom = 60.0f;
float cam_rotx = 27.0f;
float cam_roty = 27.0f;
float cam_tx = 0;
float cam_ty = 0;
int cam_lastx = 0;
int cam_lasty = 0;
int mouseButtons[3] = {0, 0, 0};

namespace {

// The viewport, clearing, depth test, shading, the plant's specular material, the white light
// and the ambient light: what start-up and resize both set, with their own two colours.
void setSceneState(int w, int h, const GLfloat specular[4], const GLfloat ambient[4])
{
    glViewport(0, 0, w, h);
    glClearColor(0.3f, 0.3f, 0.4f, 0.0f);
    glClearDepth(1.0);
    glDepthFunc(GL_LESS);
    glShadeModel(GL_SMOOTH);

    const GLfloat white[] = {1, 1, 1, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 100);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, white);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_DEPTH_TEST);
}

} // namespace

void startScene(int w, int h)
{
    const GLfloat specular[] = {0.6f, 0.6f, 0.6f, 0.3f};
    const GLfloat ambient[] = {0.2f, 0.2f, 0.2f, 1.0f};
    setSceneState(w, h, specular, ambient);
    glMatrixMode(GL_PROJECTION);
    gluPerspective(45, static_cast<double>(static_cast<float>(w) / h), 0.1, 200.0);
    glMatrixMode(GL_MODELVIEW);
}

void resize(int w, int h)
{
    if (h == 0)
        h = 1;

    const GLfloat specular[] = {0.1f, 0.2f, 0.1f, 0.3f};
    const GLfloat ambient[] = {0.1f, 0.1f, 0.1f, 1.0f};
    setSceneState(w, h, specular, ambient);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45, static_cast<double>(w) / static_cast<double>(h), 0.1, 200.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void display()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    applyCamera();

    // Ground grid, unlit, in whatever colour is current.
    glDisable(GL_LIGHTING);
    drawGrid(10);

    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);

    // The light: a glowing sphere on its orbit.
    glColorMaterial(GL_FRONT, GL_EMISSION);
    glColor3f(1, 1, 1);
    glPushMatrix();
    glRotatef(lightRot[0], 0, 1, 0);
    glRotatef(lightRot[1], 0, 0, 1);
    glTranslatef(kLightOrbitRadius, 0, 0);
    glutSolidSphere(0.5, 10, 10);
    glPopMatrix();

    // The origin.
    glColorMaterial(GL_FRONT, GL_EMISSION);
    glColor3f(0, 0, 0);
    glutSolidSphere(0.2, 10, 10);

    glColorMaterial(GL_FRONT, GL_DIFFUSE);
    glColor3f(0.2f, 0.25f, 0.2f);
    glColorMaterial(GL_FRONT, GL_SPECULAR);
    glColor3f(0.1f, 0.2f, 0.1f);
    stem_ptr->drawPlant();

    glColorMaterial(GL_FRONT, GL_DIFFUSE);
    glColor3f(0.7f, 0.7f, 0.7f);
    glColorMaterial(GL_FRONT, GL_SPECULAR);
    glColor3f(0.1f, 0.1f, 0.1f);
    root_ptr->drawPlant();

    glDisable(GL_COLOR_MATERIAL);
    SDL_GL_SwapBuffers();
}
