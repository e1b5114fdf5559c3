// Tip rings (branch::updateVertexRing) and the plant's drawing (branch::drawPlant).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "PlantHelpers.h"

// drawPlant only sends primitives. This executable takes those four GL entry points itself and
// records what they are given; every other GL call reaches the offscreen context.
namespace {
struct Call
{
    bool normal;
    float x, y, z;
};
// The calls sent between one glBegin and its glEnd; the mode is kept so that tests can check for
// GL_QUAD_STRIP.
struct Strip
{
    GLenum mode;
    std::vector<Call> calls;
};
std::vector<Strip> strips;
// Normals and vertices sent outside a glBegin/glEnd pair are dropped rather than added to the last
// strip.
bool insideBegin = false;
} // namespace

extern "C" {
// These definitions stand in for OpenGL's own and pass nothing on, so drawPlant's primitives only
// reach the strips vector.
void glBegin(GLenum mode)
{
    strips.push_back(Strip{mode, {}});
    insideBegin = true;
}
void glEnd(void) { insideBegin = false; }
void glNormal3f(GLfloat x, GLfloat y, GLfloat z)
{
    if (insideBegin)
        strips.back().calls.push_back(Call{true, x, y, z});
}
void glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    if (insideBegin)
        strips.back().calls.push_back(Call{false, x, y, z});
}
}

namespace {

// A full turn in radians, used to space six ring slots 60 degrees apart.
const double kTurn = 6.2831853;

// Each test starts from the same plant, because seed 5 fixes newPlant's random angles, and with no
// recorded strips, so strips[0] is the first strip the test itself draws.
class RingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.ok()) << gl.description();
        srand(5);
        newPlant();
        strips.clear();
    }
    GLContext gl;
};

// Slot k lies at angle k * 60 degrees on a ring of the given radius, in the x-z plane. The angle
// is rounded to float before the cosine, so the results can be compared with EXPECT_FLOAT_EQ.
float slotX(int k, float radius) { return static_cast<float>(std::cos(static_cast<float>(k * kTurn / 6)) * radius); }
float slotZ(int k, float radius) { return static_cast<float>(std::sin(static_cast<float>(k * kTurn / 6)) * radius); }

// The points of a strip: bottom and top of slot k are vertices 2k and 2k + 1.
const Call& vertex(const Strip& s, int i) { return s.calls[2 * i + 1]; }
// The normal is the call just before vertex i, since the strip sends each normal before its
// vertex.
const Call& normalOf(const Strip& s, int i) { return s.calls[2 * i]; }

TEST_F(RingsTest, StemBaseRingSitsStraightAboveItsBaseRing)
{
    branch& base = stem_ptr[0];
    // With the x and z angles zeroed (newPlant leaves y at 0), the tip frame is a plain lift by
    // the length.
    base.rotation[0] = base.rotation[2] = 0;
    base.length = 1.5f;
    placeRings();
    // A depth of 1 shows that placeRings pops every matrix it pushes.
    EXPECT_EQ(GLContext::modelViewDepth(), 1);

    for (int k = 0; k < 6; k++) {
        SCOPED_TRACE(k);
        EXPECT_FLOAT_EQ(base.vertexRing[k][0], slotX(k, 0.2f));
        EXPECT_FLOAT_EQ(base.vertexRing[k][1], 1.5f);
        EXPECT_FLOAT_EQ(base.vertexRing[k][2], slotZ(k, 0.2f));
        EXPECT_EQ(base.normalRing[k][1], 0.0f) << "horizontal";
        EXPECT_NEAR(base.normalRing[k][0], std::cos(k * kTurn / 6), 1e-6);
        EXPECT_NEAR(base.normalRing[k][2], std::sin(k * kTurn / 6), 1e-6);
    }

    base.drawPlant();
    const Strip& s = strips.at(0);
    for (int k = 0; k < 6; k++) {
        // Slot k gives the strip its vertex 2k at the bottom, on the ring below (the origin level
        // for a base segment), and its vertex 2k + 1 at the top, on this segment's own ring.
        const Call& bottom = vertex(s, 2 * k);
        const Call& top = vertex(s, 2 * k + 1);
        EXPECT_EQ(bottom.x, top.x);
        EXPECT_EQ(bottom.y, 0.0f);
        EXPECT_EQ(top.y, 1.5f);
        EXPECT_EQ(bottom.z, top.z);
        // The base segment uses its own tip normals at its bottom as well.
        EXPECT_EQ(normalOf(s, 2 * k).x, base.normalRing[k][0]);
        EXPECT_EQ(normalOf(s, 2 * k).z, base.normalRing[k][2]);
    }
}

TEST_F(RingsTest, RootBaseSlotsLineUpUnderTheRoll)
{
    branch& base = root_ptr[0];
    base.rotation[0] = base.rotation[2] = 0;
    base.length = 1.25f;
    placeRings();
    EXPECT_EQ(GLContext::modelViewDepth(), 1);

    // The root chain is first turned 180 degrees about z, which negates x and y. Slot 0 at (0.1,
    // 0, 0) therefore ends at (-0.1, -1.25, 0).
    EXPECT_NEAR(base.vertexRing[0][0], -0.1f, 1e-6);
    EXPECT_NEAR(base.vertexRing[0][1], -1.25f, 1e-6);
    EXPECT_NEAR(base.vertexRing[0][2], 0.0f, 1e-6);

    base.drawPlant();
    const Strip& s = strips.at(0);
    const Call& base0 = vertex(s, 0);
    EXPECT_NEAR(base0.x, -0.1f, 1e-7);
    EXPECT_EQ(base0.y, 0.0f);
    EXPECT_NEAR(base0.z, 0.0f, 1e-7);
    for (int k = 0; k < 6; k++) {
        SCOPED_TRACE(k);
        const Call& bottom = vertex(s, 2 * k);
        const Call& top = vertex(s, 2 * k + 1);
        EXPECT_NEAR(bottom.x, top.x, 1e-6);
        EXPECT_NEAR(bottom.z, top.z, 1e-6);
        EXPECT_NEAR(top.y, -1.25f, 1e-6);
    }
    // Slots filled from k = 0..5 land in 3, 2, 1, 0, 5, 4: base slot 3 holds the point at angle 0.
    EXPECT_NEAR(vertex(s, 6).x, 0.1f, 1e-7);
}

// Builds each slot at radius b.radius in the segment's tip frame and carries it through `tip`. The
// expected normal is the unit vector from the carried tip centre out to that slot.
void expectRingAt(const branch& b, const Transform& tip)
{
    for (int k = 0; k < 6; k++) {
        SCOPED_TRACE(testing::Message() << "slot " << k);
        const Vec3 p = tip.apply(slotX(k, b.radius), 0, slotZ(k, b.radius));
        for (int i = 0; i < 3; i++)
            EXPECT_NEAR(b.vertexRing[k][i], p[i], 2e-5);
        const Vec3 n = norm(p - tip.apply(0, 0, 0));
        for (int i = 0; i < 3; i++)
            EXPECT_NEAR(b.normalRing[k][i], n[i], 2e-5);
    }
}

TEST_F(RingsTest, TipRingsTurnAboutXThenYThenZAndSitAtTheTip)
{
    struct Case
    {
        bool root;
        float x, z, length;
    };
    const Case cases[] = {{false, 30, 40, 1.5f}, {false, -60, 25, 2}, {true, -20, 35, 1.25f}, {true, 45, -70, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.root ? "root" : "stem") << " at " << c.x << ", " << c.z);
        branch& base = c.root ? root_ptr[0] : stem_ptr[0];
        base.rotation[0] = c.x;
        base.rotation[2] = c.z;
        base.length = c.length;
        placeRings();
        // Roots get the 180 degree turn about z before the segment's own turns and lift.
        expectRingAt(base, (c.root ? turn(2, 180) : Transform()).then(tipOf(base)));
    }
}

TEST_F(RingsTest, RingsSitOnTheTipsTheGrowthPassLeaves)
{
    // Bent and grown: every angle has moved off its rest angle by now.
    for (int frame = 0; frame < 12; frame++)
        growPlant(Vec4(10, 20, -15, 1), 0.5f, 0.08f);
    placeRings();
    for (bool root : {false, true}) {
        branch* chain = root ? root_ptr : stem_ptr;
        // `tip` starts at the chain's base frame and is extended one segment at a time.
        Transform tip = root ? turn(2, 180) : Transform();
        for (int i = 0; i < 10; i++) {
            SCOPED_TRACE(testing::Message() << (root ? "root " : "stem ") << i);
            if (!root) {
                EXPECT_NE(chain[i].rotation[0], chain[i].restRotation[0]);
            }
            // A segment's base frame is the tip frame of the one before it, so the transforms are
            // composed in chain order.
            tip = tip.then(tipOf(chain[i]));
            expectRingAt(chain[i], tip);
        }
    }
}

TEST_F(RingsTest, EverySegmentOfAFullPlantDrawsAClosedTubeFromTheRingBelow)
{
    growFully();
    placeRings();
    EXPECT_EQ(GLContext::modelViewDepth(), 1);

    std::vector<branch*> segments = segmentsOf(stem_ptr);
    std::vector<branch*> roots = segmentsOf(root_ptr);
    segments.insert(segments.end(), roots.begin(), roots.end());
    // 118 arrays of ten segments each, as growFully produces.
    ASSERT_EQ(segments.size(), 1180u);

    // Normals: unit length, perpendicular to the segment's axis (from the centre of the ring
    // below to the centre of its own ring).
    auto centre = [](const Ring& ring) {
        Vec3 c(0, 0, 0);
        for (int k = 0; k < 6; k++)
            c += Vec3(ring[k][0], ring[k][1], ring[k][2]);
        return c / 6.0;
    };
    for (branch* b : segments) {
        // Base segments have no parent ring, so their axis is measured from the origin.
        Vec3 below = b->getParent() ? centre(b->getParent()->getVertexRing()) : Vec3(0, 0, 0);
        Vec3 axis = norm(centre(b->getVertexRing()) - below);
        for (int k = 0; k < 6; k++) {
            Vec3 n(b->normalRing[k][0], b->normalRing[k][1], b->normalRing[k][2]);
            EXPECT_NEAR(len(n), 1.0, 1e-6);
            EXPECT_NEAR(dot(n, axis), 0.0, 1e-3);
        }
    }

    stem_ptr->drawPlant();
    root_ptr->drawPlant();
    // drawPlant emits one strip per segment, in the same depth-first order that segmentsOf uses.
    ASSERT_EQ(strips.size(), segments.size());
    for (size_t i = 0; i < segments.size(); i++) {
        const Strip& s = strips[i];
        branch* b = segments[i];  // drawn depth first, in the order of children
        ASSERT_EQ(s.mode, static_cast<GLenum>(GL_QUAD_STRIP));
        ASSERT_EQ(s.calls.size(), 28u) << "14 vertices, each after its normal";
        for (int v = 0; v < 14; v++) {
            EXPECT_TRUE(s.calls[2 * v].normal);
            EXPECT_FALSE(s.calls[2 * v + 1].normal);
        }
        for (int c = 0; c < 4; c++) {  // the tube closes on its first two vertices
            EXPECT_EQ(s.calls[24 + c].x, s.calls[c].x);
            EXPECT_EQ(s.calls[24 + c].y, s.calls[c].y);
            EXPECT_EQ(s.calls[24 + c].z, s.calls[c].z);
        }
        // Base segments have no parent ring, so only their top vertices are checked against a
        // ring.
        const Ring* bottom = b->getParent() ? &b->getParent()->getVertexRing() : nullptr;
        for (int k = 0; k < 6; k++) {
            EXPECT_EQ(vertex(s, 2 * k + 1).x, b->vertexRing[k][0]);
            EXPECT_EQ(vertex(s, 2 * k + 1).y, b->vertexRing[k][1]);
            EXPECT_EQ(normalOf(s, 2 * k + 1).z, b->normalRing[k][2]);
            if (bottom) {
                // A side chain's first segment and a continuation both start on the parent's tip ring.
                EXPECT_EQ(vertex(s, 2 * k).x, (*bottom)[k][0]);
                EXPECT_EQ(vertex(s, 2 * k).z, (*bottom)[k][2]);
                EXPECT_EQ(normalOf(s, 2 * k).y, b->getParent()->normalRing[k][1]);
            }
        }
    }
}

TEST(MatrixByVector, CarriesAPointThroughARowMajorMatrix)
{
    float m[16] = {1, 0, 0, 5,
                   0, 2, 0, 6,
                   0, 0, 3, 7,
                   0, 0, 0, 1};
    float p[4] = {1, 1, 1, 1};
    float r[4];
    // r = m * p row by row gives 1+5, 2+6, 3+7 and 1, that is 6, 8, 10 and 1.
    matrixByVector(m, p, r);
    EXPECT_EQ(r[0], 6.0f);
    EXPECT_EQ(r[1], 8.0f);
    EXPECT_EQ(r[2], 10.0f);
    EXPECT_EQ(r[3], 1.0f);
}

} // namespace
