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

// From the segment's base frame (the top of the model-view stack) to its tip frame.
void toTip(const branch& segment)
{
    rotateBy(segment.rotation);
    glTranslatef(0, segment.length, 0);
}

// The children of a segment whose tip frame is on the top of the model-view stack, under the
// passes' stack contract: a lone continuation shares this chain's entry; each child of a branching
// segment gets a copy of the tip frame, and this chain's entry goes after the last one (at once
// where the chain ends).
template <typename Pass>
void visitChildren(const branch& segment, Pass pass)
{
    if (segment.children.size() == 1) {
        pass(*segment.children[0]);
        return;
    }
    for (branch* child : segment.children) {
        glPushMatrix();
        pass(*child);
    }
    glPopMatrix();
}

// The segment's tip ring and its normals in world space, from the tip frame on the top of the
// model-view stack.
void placeTipRing(branch& segment)
{
    float m[16];
    glGetFloatv(GL_TRANSPOSE_MODELVIEW_MATRIX, m);
    // The tip's centre, which every normal points away from.
    float origin[4] = {0, 0, 0, 1};
    float c[4];
    matrixByVector(m, origin, c);
    for (int k = 0; k < 6; k++) {
        float x, z;
        ringSlot(k, segment.radius, x, z);
        float local[4] = {x, 0, z, 1};
        float p[4];
        matrixByVector(m, local, p);
        for (int i = 0; i < 3; i++)
            segment.vertexRing[k][i] = p[i];
        Vec3 normal = norm(Vec3(static_cast<double>(p[0]) - c[0], static_cast<double>(p[1]) - c[1],
                                static_cast<double>(p[2]) - c[2]));
        for (int i = 0; i < 3; i++)
            segment.normalRing[k][i] = static_cast<float>(normal[i]);
    }
}

// A fresh model-view entry for one tree's pass: the identity, rolled by 180 degrees about z for
// the roots so that they grow downward.
void enterTree(bool roots)
{
    glLoadIdentity();
    if (roots)
        glRotatef(180, 0, 0, 1);
    glPushMatrix();
}

// The x and z angles a new segment starts with.
struct Lean
{
    float x, z;
};

// Whole degrees from -10 to 9, x drawn before z.
Lean drawLean()
{
    float x = static_cast<float>(rand() % 20 - 10);
    float z = static_cast<float>(rand() % 20 - 10);
    return {x, z};
}

// The first segment of a side chain leans well away from the segment it grows from: x from -70
// to 69; z from -70 to 69 where x is beyond +-50, else 50 to 69 of either sign.
Lean drawLeanAway()
{
    float x = static_cast<float>(rand() % 140 - 70);
    float z;
    if (std::fabs(x) > 50) {
        z = static_cast<float>(rand() % 140 - 70);
    } else {
        z = static_cast<float>(rand() % 20 + 50);
        if (rand() % 20 > 10)
            z = -z;
    }
    return {x, z};
}

// Side chains a chain's element j may start: the odd elements two, the others none.
int sideChainsAt(int j) { return (j % 2 == 1) ? 2 : 0; }

branch* newArray()
{
    branch* array = new branch[10];
    plantMemory.push(array);
    return array;
}

// A new array of ten segments, each standing on the one before it and element 0 on `parent` (on
// nothing where that is null). `element(j, parent)` gives element j's values.
template <typename Element>
branch* newChain(branch* parent, Element element)
{
    branch* chain = newArray();
    for (int j = 0; j < 10; j++) {
        chain[j] = element(j, parent);
        if (parent != nullptr)
            parent->setChild(&chain[j]);
        parent = &chain[j];
    }
    return chain;
}

// A stem segment grows by the step; a root segment by ten steps, once the segment before it is
// full grown. Neither grows past its full length.
void grow(branch& segment, float growthStep)
{
    if (!segment.isRoot)
        segment.length += growthStep;
    else if (segment.parent == nullptr || segment.parent->length == segment.parent->maxLength)
        segment.length += 10 * growthStep;
    else
        return;
    if (segment.length > segment.maxLength)
        segment.length = segment.maxLength;
}

// Turns the angle about one axis (0: x, 2: z) toward the target, which lies `offBy` degrees off
// the segment's axis, on the side of a negative turn where `negative` holds: by at most one step,
// never beyond restRotation +- flex (a step that would cross a bound is dropped whole). A
// not-a-number `offBy` fails the test and leaves the axis alone.
void bendAbout(branch& segment, int axis, float offBy, bool negative, float bendStep)
{
    if (!(offBy > 1))
        return;
    float step = segment.isRoot ? segment.flex - 1 : bendStep;
    if (step > offBy)
        step = offBy;
    if (negative)
        step = -step;
    float candidate = segment.rotation[axis] + step;
    float rest = segment.restRotation[axis];
    if (rest - segment.flex <= candidate && candidate <= rest + segment.flex)
        segment.rotation[axis] = candidate;
}

// Bends about x and about z toward `target` (a world point), as the segment stood before.
void bendToward(branch& segment, const Vec4& target, float bendStep)
{
    // The target in the segment's rotated base frame.
    glPushMatrix();
    rotateBy(segment.rotation);
    Vec4 local = inv(modelViewMatrix()) * target;
    glPopMatrix();
    double lx = local[0], ly = local[1], lz = local[2];

    bendAbout(segment, 0, angleFromUp(lz, ly), lz < 0, bendStep);
    bendAbout(segment, 2, angleFromUp(lx, ly), lx > 0, bendStep);
}

// Once past half length, below its level limit and not yet branched, a segment with side chains
// to give starts them all, one after another.
void sproutSideChains(branch& segment)
{
    int levelLimit = segment.isRoot ? 2 : 3;
    bool ready = segment.numBranches > 0 && segment.children.size() == 1
              && segment.length > segment.maxLength / 2 && segment.level < levelLimit;
    if (!ready)
        return;

    // The roots' base segment starts chains as long as its own, which count as level 1.
    float chainLength;
    if (!segment.isRoot) {
        chainLength = segment.maxLength / 2;
    } else if (segment.parent == nullptr) {
        chainLength = segment.maxLength;
        segment.level = 0;
    } else {
        chainLength = segment.maxLength / 3;
    }
    float chainRadius = static_cast<float>(segment.radius * 0.8);
    float chainFlex = segment.isRoot ? 10.0f : 5.0f;

    for (int b = 0; b < segment.numBranches; b++) {
        newChain(&segment, [&](int j, branch* parent) {
            Lean lean = drawLean();
            float flex = chainFlex;
            if (j == 0) {
                // Drawn after the usual two, which it replaces.
                lean = drawLeanAway();
                flex = 2.0f;
            }
            return branch(segment.isRoot, segment.level + 1, chainRadius, 0, chainLength, parent,
                          lean.x, 0, lean.z, flex, sideChainsAt(j));
        });
    }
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

    // The stem chain, then the root chain.
    stem_ptr = newChain(nullptr, [](int i, branch* parent) {
        Lean lean = drawLean();
        return branch(false, 1, 0.2f, 0, 2.0f, parent, lean.x, 0, lean.z, 10.0f, sideChainsAt(i));
    });
    root_ptr = newChain(nullptr, [](int i, branch* parent) {
        Lean lean = drawLean();
        return branch(true, 1, 0.1f, 0, 2.0f, parent, lean.x, 0, lean.z, 5.0f,
                      i == 0 ? 4 : sideChainsAt(i));
    });
}

void matrixByVector(float* matrix, float* point, float* result)
{
    for (int i = 0; i < 4; i++)
        result[i] = point[0] * matrix[4 * i] + point[1] * matrix[4 * i + 1]
                  + point[2] * matrix[4 * i + 2] + point[3] * matrix[4 * i + 3];
}

void branch::phototropism(Vec4 target, float bendStep, float growthStep)
{
    grow(*this, growthStep);
    bendToward(*this, target, bendStep);
    toTip(*this);
    sproutSideChains(*this);
    visitChildren(*this, [&](branch& child) { child.phototropism(target, bendStep, growthStep); });
}

void branch::updateVertexRing()
{
    toTip(*this);
    placeTipRing(*this);
    visitChildren(*this, [](branch& child) { child.updateVertexRing(); });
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
    enterTree(false);
    stem_ptr->phototropism(light, bendStep, growthStep);
    enterTree(true);
    root_ptr->phototropism(Vec4(0, -200, 0, 1), bendStep, growthStep);
}

void placeRings()
{
    enterTree(false);
    stem_ptr->updateVertexRing();
    enterTree(true);
    root_ptr->updateVertexRing();
}
