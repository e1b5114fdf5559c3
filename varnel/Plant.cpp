#include "varnel/Plant.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>

#include "common/ModelView.h"

std::stack<void*> plantMemory;
branch* stem_ptr = nullptr;
branch* root_ptr = nullptr;

namespace {

// Degrees per radian, as the bend angles have always been converted.
const double kDegreesPerRadian = 57.2957795;
// One full turn for the six ring slots (slightly short of 2 pi, as the rings have always been laid).
const double kFullTurn = 6.2831853;

// Slot k of a ring of the given radius, in the segment's local x-z plane.
void ringSlot(int k, float radius, float& x, float& z)
{
    float a = static_cast<float>(k * kFullTurn / 6);
    x = static_cast<float>(std::cos(static_cast<double>(a)) * radius);
    z = static_cast<float>(std::sin(static_cast<double>(a)) * radius);
}

// The angle in degrees between +y and the projection (a, y), a float rounded twice as drawn.
float angleFromUp(double a, double y)
{
    Vec2 projection(a, y);
    Vec2 up(0, 1);
    float radians = static_cast<float>(std::acos(dot(projection, up) / (len(up) * len(projection))));
    return static_cast<float>(radians * kDegreesPerRadian);
}

void rotateBy(const float* angles)
{
    glRotatef(angles[0], 1, 0, 0);
    glRotatef(angles[1], 0, 1, 0);
    glRotatef(angles[2], 0, 0, 1);
}

branch* newArray()
{
    branch* array = new branch[10];
    plantMemory.push(array);
    return array;
}

} // namespace

branch::branch()
    : level(0), length(0), maxLength(0), radius(0), numBranches(0), rotation{0, 0, 0},
      restRotation{0, 0, 0}, flex(0), parent(nullptr), vertexRing{}, normalRing{}, isRoot(false)
{
}

branch::branch(bool isRoot_, int level_, float radius_, float length_, float maxLength_,
               branch* parent_, float angleX, float angleY, float angleZ, float flex_,
               int numBranches_)
    : level(level_), length(length_), maxLength(maxLength_), radius(radius_),
      numBranches(numBranches_), rotation{angleX, angleY, angleZ},
      restRotation{angleX, angleY, angleZ}, flex(flex_), parent(parent_), vertexRing{},
      normalRing{}, isRoot(isRoot_)
{
}

branch::~branch() = default;

branch& branch::operator=(branch const& other)
{
    if (this == &other)
        return *this;
    level = other.level;
    length = other.length;
    maxLength = other.maxLength;
    radius = other.radius;
    numBranches = other.numBranches;
    for (int i = 0; i < 3; i++) {
        rotation[i] = other.rotation[i];
        restRotation[i] = other.restRotation[i];
    }
    flex = other.flex;
    children = other.children;
    parent = other.parent;
    for (int k = 0; k < 6; k++)
        for (int i = 0; i < 3; i++) {
            vertexRing[k][i] = other.vertexRing[k][i];
            normalRing[k][i] = other.normalRing[k][i];
        }
    isRoot = other.isRoot;
    return *this;
}

branch* branch::getParent() { return parent; }
const Ring& branch::getVertexRing() const { return vertexRing; }
const Ring& branch::getNormalRing() const { return normalRing; }
void branch::setChild(branch* child) { children.push_back(child); }

void newPlant()
{
    while (!plantMemory.empty()) {
        delete[] static_cast<branch*>(plantMemory.top());
        plantMemory.pop();
    }

    // The stem chain, then the root chain; each segment draws its x angle, then its z angle.
    for (int tree = 0; tree < 2; tree++) {
        bool root = (tree == 1);
        branch* chain = newArray();
        if (root)
            root_ptr = chain;
        else
            stem_ptr = chain;

        branch* previous = nullptr;
        for (int i = 0; i < 10; i++) {
            float x = static_cast<float>(rand() % 20 - 10);
            float z = static_cast<float>(rand() % 20 - 10);
            int branches = (i % 2 == 1) ? 2 : 0;
            if (root && i == 0)
                branches = 4;
            chain[i] = branch(root, 1, root ? 0.1f : 0.2f, 0, 2.0f, previous, x, 0, z,
                              root ? 5.0f : 10.0f, branches);
            if (previous != nullptr)
                previous->setChild(&chain[i]);
            previous = &chain[i];
        }
    }
}

void matrixByVector(float* matrix, float* point, float* result)
{
    for (int i = 0; i < 4; i++)
        result[i] = point[0] * matrix[4 * i] + point[1] * matrix[4 * i + 1]
                  + point[2] * matrix[4 * i + 2] + point[3] * matrix[4 * i + 3];
}

void branch::phototropism(Vec4 target, float bendStep, float growthStep)
{
    // Growth. A root segment waits until the one before it is full grown.
    bool grew = false;
    if (!isRoot) {
        length += growthStep;
        grew = true;
    } else if (parent == nullptr || parent->length == parent->maxLength) {
        length += 10 * growthStep;
        grew = true;
    }
    if (grew && length > maxLength)
        length = maxLength;

    // The target in the segment's rotated base frame.
    glPushMatrix();
    rotateBy(rotation);
    Vec4 local = inv(modelViewMatrix()) * target;
    double lx = local[0], ly = local[1], lz = local[2];

    float angleX = angleFromUp(lz, ly);
    float angleZ = angleFromUp(lx, ly);

    // Turn toward the target by at most one step per axis, never beyond restRotation +- flex.
    // A not-a-number angle fails the test and leaves its axis alone.
    if (angleX > 1) {
        float step = isRoot ? flex - 1 : bendStep;
        if (step > angleX)
            step = angleX;
        if (lz < 0)
            step = -step;
        float candidate = rotation[0] + step;
        if (restRotation[0] - flex <= candidate && candidate <= restRotation[0] + flex)
            rotation[0] = candidate;
    }
    if (angleZ > 1) {
        float step = isRoot ? flex - 1 : bendStep;
        if (step > angleZ)
            step = angleZ;
        if (lx > 0)
            step = -step;
        float candidate = rotation[2] + step;
        if (restRotation[2] - flex <= candidate && candidate <= restRotation[2] + flex)
            rotation[2] = candidate;
    }

    // Leave the matrix at the tip, where the children stand.
    glPopMatrix();
    rotateBy(rotation);
    glTranslatef(0, length, 0);

    // Side chains, once, when past half length and below the level limit.
    int levelLimit = isRoot ? 2 : 3;
    if (numBranches > 0 && children.size() == 1 && length > maxLength / 2 && level < levelLimit) {
        for (int b = 0; b < numBranches; b++) {
            float chainLength;
            if (!isRoot) {
                chainLength = maxLength / 2;
            } else if (parent == nullptr) {
                chainLength = maxLength;
                level = 0;
            } else {
                chainLength = maxLength / 3;
            }
            float chainRadius = static_cast<float>(radius * 0.8);
            branch* chain = newArray();

            branch* attach = this;
            for (int j = 0; j < 10; j++) {
                float x = static_cast<float>(rand() % 20 - 10);
                float z = static_cast<float>(rand() % 20 - 10);
                float chainFlex = isRoot ? 10.0f : 5.0f;
                if (j == 0) {
                    // The first segment leans well away from the segment it grows from.
                    chainFlex = 2.0f;
                    x = static_cast<float>(rand() % 140 - 70);
                    if (std::fabs(x) > 50) {
                        z = static_cast<float>(rand() % 140 - 70);
                    } else {
                        z = static_cast<float>(rand() % 20 + 50);
                        if (rand() % 20 > 10)
                            z = -z;
                    }
                }
                int branches = (j % 2 == 1) ? 2 : 0;
                chain[j] = branch(isRoot, level + 1, chainRadius, 0, chainLength, attach, x, 0, z,
                                  chainFlex, branches);
                attach->setChild(&chain[j]);
                attach = &chain[j];
            }
        }
    }

    // The children: a continuation shares this chain's stack entry, side chains get their own.
    size_t count = children.size();
    if (count == 0) {
        glPopMatrix();
    } else if (count == 1) {
        children[0]->phototropism(target, bendStep, growthStep);
    } else {
        for (size_t c = 0; c < count; c++) {
            glPushMatrix();
            children[c]->phototropism(target, bendStep, growthStep);
        }
        glPopMatrix();
    }
}

void branch::updateVertexRing()
{
    rotateBy(rotation);
    glTranslatef(0, length, 0);

    float m[16];
    glGetFloatv(GL_TRANSPOSE_MODELVIEW_MATRIX, m);
    for (int k = 0; k < 6; k++) {
        float x, z;
        ringSlot(k, radius, x, z);
        float local[4] = {x, 0, z, 1};
        float origin[4] = {0, 0, 0, 1};
        float p[4], c[4];
        matrixByVector(m, local, p);
        matrixByVector(m, origin, c);
        for (int i = 0; i < 3; i++)
            vertexRing[k][i] = p[i];
        Vec3 normal = norm(Vec3(static_cast<double>(p[0]) - c[0], static_cast<double>(p[1]) - c[1],
                                static_cast<double>(p[2]) - c[2]));
        for (int i = 0; i < 3; i++)
            normalRing[k][i] = static_cast<float>(normal[i]);
    }

    size_t count = children.size();
    if (count == 0) {
        glPopMatrix();
    } else if (count == 1) {
        children[0]->updateVertexRing();
    } else {
        for (size_t c = 0; c < count; c++) {
            glPushMatrix();
            children[c]->updateVertexRing();
        }
        glPopMatrix();
    }
}

void branch::drawPlant()
{
    // A plant's base segment stands on a ring at y = 0. The roots' rings are made under a roll
    // of 180 degrees about z, which mirrors x: their base slots are laid in the mirrored order
    // so that base slot s lies in line with tip slot s.
    Ring base;
    if (parent == nullptr) {
        for (int k = 0; k < 6; k++) {
            float x, z;
            ringSlot(k, radius, x, z);
            int slot = isRoot ? (9 - k) % 6 : k;
            base[slot][0] = x;
            base[slot][1] = 0;
            base[slot][2] = z;
        }
    }
    const Ring& bottom = parent != nullptr ? parent->getVertexRing() : base;
    const Ring& bottomNormals = parent != nullptr ? parent->getNormalRing() : normalRing;

    glBegin(GL_QUAD_STRIP);
    for (int i = 0; i <= 6; i++) {
        int k = i % 6;
        glNormal3f(bottomNormals[k][0], bottomNormals[k][1], bottomNormals[k][2]);
        glVertex3f(bottom[k][0], bottom[k][1], bottom[k][2]);
        glNormal3f(normalRing[k][0], normalRing[k][1], normalRing[k][2]);
        glVertex3f(vertexRing[k][0], vertexRing[k][1], vertexRing[k][2]);
    }
    glEnd();

    for (branch* child : children)
        child->drawPlant();
}

void growPlant(const Vec4& light, float bendStep, float growthStep)
{
    glLoadIdentity();
    glPushMatrix();
    stem_ptr->phototropism(light, bendStep, growthStep);

    glLoadIdentity();
    glRotatef(180, 0, 0, 1);
    glPushMatrix();
    root_ptr->phototropism(Vec4(0, -200, 0, 1), bendStep, growthStep);
}

void placeRings()
{
    glLoadIdentity();
    glPushMatrix();
    stem_ptr->updateVertexRing();

    glLoadIdentity();
    glRotatef(180, 0, 0, 1);
    glPushMatrix();
    root_ptr->updateVertexRing();
}
