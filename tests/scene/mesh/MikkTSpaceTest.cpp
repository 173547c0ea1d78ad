#include <gtest/gtest.h>

#include "corvane/scene/mesh/MikkTSpace.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <random>
#include <set>
#include <tuple>
#include <vector>

using vesk::MikkTSpace;

namespace {

const float sPi = 3.14159265358979f;

struct Corner
{
    float p[3];
    float uv[2];
    float n[3];
};

Corner at(float x, float y, float z, float u, float v, float nx = 0.0f, float ny = 0.0f, float nz = 1.0f)
{
    return Corner{{x, y, z}, {u, v}, {nx, ny, nz}};
}

struct Frame
{
    float t[3] = {0, 0, 0}, b[3] = {0, 0, 0};
    float magS = 0.0f, magT = 0.0f;
    bool preserving = false;
    int calls = 0;
};

// A triangle soup read through the callbacks: face f, vertex v is corner 3f + v.
struct Soup
{
    std::vector<Corner> corners;
    std::vector<Frame> frames;
    int verticesPerFace = 3;

    void add(const Corner& a, const Corner& b, const Corner& c) { corners.insert(corners.end(), {a, b, c}); }

    static Soup& of(const MikkTSpace::Context* context) { return *static_cast<Soup*>(context->userData); }
    static int faces(const MikkTSpace::Context* c) { return int(of(c).corners.size() / 3); }
    static int perFace(const MikkTSpace::Context* c, int) { return of(c).verticesPerFace; }
    static void position(const MikkTSpace::Context* c, float out[3], int f, int v)
    {
        std::memcpy(out, of(c).corners[3 * f + v].p, sizeof(float) * 3);
    }
    static void normal(const MikkTSpace::Context* c, float out[3], int f, int v)
    {
        std::memcpy(out, of(c).corners[3 * f + v].n, sizeof(float) * 3);
    }
    static void texCoord(const MikkTSpace::Context* c, float out[2], int f, int v)
    {
        std::memcpy(out, of(c).corners[3 * f + v].uv, sizeof(float) * 2);
    }
    static void store(const MikkTSpace::Context* c, const float t[3], const float b[3], float magS, float magT,
                      bool preserving, int f, int v)
    {
        Frame& frame = of(c).frames[3 * f + v];
        std::memcpy(frame.t, t, sizeof(float) * 3);
        std::memcpy(frame.b, b, sizeof(float) * 3);
        frame.magS = magS, frame.magT = magT, frame.preserving = preserving;
        ++frame.calls;
    }

    static MikkTSpace::Interface callbacks()
    {
        MikkTSpace::Interface i;
        i.getNumFaces = faces;
        i.getNumVerticesPerFace = perFace;
        i.getPosition = position;
        i.getNormal = normal;
        i.getTexCoord = texCoord;
        i.setTSpace = store;
        return i;
    }

    bool run(const MikkTSpace::Interface& callbacks = Soup::callbacks())
    {
        frames.assign(corners.size(), Frame());
        MikkTSpace::Context context;
        context.interface = &callbacks;
        context.userData = this;
        return MikkTSpace::genTangSpaceDefault(&context);
    }
};

struct Expected
{
    float t[3], b[3];
    float magS, magT;
    bool preserving;
};

const Expected sUnreached = {{1, 0, 0}, {0, 1, 0}, 1.0f, 1.0f, false};

::testing::AssertionResult frameIs(const Frame& f, const Expected& e, float tolerance = 1e-6f)
{
    const float actual[8] = {f.t[0], f.t[1], f.t[2], f.b[0], f.b[1], f.b[2], f.magS, f.magT};
    const float expected[8] = {e.t[0], e.t[1], e.t[2], e.b[0], e.b[1], e.b[2], e.magS, e.magT};
    for (int i = 0; i < 8; ++i)
        if (!(std::fabs(actual[i] - expected[i]) <= tolerance))
            return ::testing::AssertionFailure() << "value " << i << " is " << actual[i] << ", expected " << expected[i];
    if (f.preserving != e.preserving)
        return ::testing::AssertionFailure() << "orientation is " << f.preserving;
    if (f.calls != 1)
        return ::testing::AssertionFailure() << "set " << f.calls << " times";
    return ::testing::AssertionSuccess();
}

float dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// (n x t) . b: positive when t, b, n are right-handed.
float handedness(const float* n, const float* t, const float* b)
{
    const float c[3] = {n[1] * t[2] - n[2] * t[1], n[2] * t[0] - n[0] * t[2], n[0] * t[1] - n[1] * t[0]};
    return dot3(c, b);
}

// Corners sharing position, normal and texture coordinate, with their frame:
// what a weld of the result would keep.
size_t weldedCount(const Soup& soup)
{
    std::set<std::vector<float>> distinct;
    for (size_t i = 0; i < soup.corners.size(); ++i) {
        const Corner& c = soup.corners[i];
        const Frame& f = soup.frames[i];
        distinct.insert({c.p[0], c.p[1], c.p[2], c.n[0], c.n[1], c.n[2], c.uv[0], c.uv[1], f.t[0], f.t[1], f.t[2],
                         f.b[0], f.b[1], f.b[2], f.magS, f.magT, float(f.preserving)});
    }
    return distinct.size();
}

size_t vertexCount(const Soup& soup)
{
    std::set<std::vector<float>> distinct;
    for (const Corner& c : soup.corners)
        distinct.insert({c.p[0], c.p[1], c.p[2], c.n[0], c.n[1], c.n[2], c.uv[0], c.uv[1]});
    return distinct.size();
}

} // namespace

TEST(MikkTSpace, RefusesMissingCallbacksAndFacesOfOtherThanThreeCorners)
{
    Soup soup;
    soup.add(at(0, 0, 0, 0, 0), at(1, 0, 0, 1, 0), at(0, 1, 0, 0, 1));
    EXPECT_FALSE(MikkTSpace::genTangSpaceDefault(nullptr));
    MikkTSpace::Context noInterface;
    EXPECT_FALSE(MikkTSpace::genTangSpaceDefault(&noInterface));

    MikkTSpace::Interface withoutOutput = Soup::callbacks();
    withoutOutput.setTSpace = nullptr;
    MikkTSpace::Interface withoutNormals = Soup::callbacks();
    withoutNormals.getNormal = nullptr;
    for (const MikkTSpace::Interface& callbacks : {withoutOutput, withoutNormals}) {
        EXPECT_FALSE(soup.run(callbacks));
        EXPECT_EQ(soup.frames[0].calls, 0);
    }
    soup.verticesPerFace = 4;
    EXPECT_FALSE(soup.run());
    EXPECT_EQ(soup.frames[0].calls, 0);

    Soup empty;
    EXPECT_TRUE(empty.run());
}

TEST(MikkTSpace, HandednessFollowsTheTextureMap)
{
    const struct { float uSign; Expected frame; } cases[] = {
        {1.0f, {{1, 0, 0}, {0, 1, 0}, 1.0f, 1.0f, true}},
        {-1.0f, {{-1, 0, 0}, {0, 1, 0}, 1.0f, 1.0f, false}},
    };
    for (const auto& c : cases) {
        Soup soup;
        soup.add(at(0, 0, 0, 0, 0), at(1, 0, 0, c.uSign, 0), at(0, 1, 0, 0, 1));
        ASSERT_TRUE(soup.run());
        for (const Frame& frame : soup.frames) {
            EXPECT_TRUE(frameIs(frame, c.frame)) << "u sign " << c.uSign;
            EXPECT_EQ(handedness(soup.corners[0].n, frame.t, frame.b) > 0.0f, c.frame.preserving);
        }
    }
}

TEST(MikkTSpace, SharedCornersTakeTheAngleWeightedSum)
{
    // A = (c, q1, q2) has S = (1, 0, 0); B = (c, q2, q3) has S = (1, 1, 0) / sqrt 2
    // with |S| = sqrt 2 over a texture area of 1. At c, A spans 90 degrees and
    // B 45; at q2, A spans 45 and B 90.
    Soup soup;
    soup.add(at(0, 0, 0, 0, 0), at(1, 0, 0, 1, 0), at(0, 1, 0, 0, 1));
    soup.add(at(0, 0, 0, 0, 0), at(0, 1, 0, 0, 1), at(-1, 1, 0, -1, 2));
    ASSERT_TRUE(soup.run());
    const float r = std::sqrt(0.5f), root2 = std::sqrt(2.0f);
    auto weighted = [&](float a, float b) {
        const float sx = a + b * r, sy = b * r, sl = std::sqrt(sx * sx + sy * sy);
        return Expected{{sx / sl, sy / sl, 0}, {0, 1, 0}, (a + b * root2) / (a + b), 1.0f, true};
    };
    const Expected centre = weighted(sPi / 2, sPi / 4), top = weighted(sPi / 4, sPi / 2);
    const struct { int corner; Expected frame; } cases[] = {
        {0, centre}, {3, centre}, {2, top}, {4, top},
        {1, {{1, 0, 0}, {0, 1, 0}, 1.0f, 1.0f, true}},
        {5, {{r, r, 0}, {0, 1, 0}, root2, 1.0f, true}},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(frameIs(soup.frames[c.corner], c.frame, 1e-6f)) << "corner " << c.corner;
    // One group, one frame, to the bit.
    EXPECT_EQ(std::memcmp(&soup.frames[0], &soup.frames[3], offsetof(Frame, calls)), 0);
}

TEST(MikkTSpace, SidesOfSeamsKeepTheirOwnFrames)
{
    // A square split on its diagonal; the left half maps u = x, v = y. Mirrored:
    // the right half's texture is the left one reflected across the diagonal,
    // so the diagonal's corners stay single vertices, in two groups of opposite
    // handedness. Rotated: the right half's texture is turned, so its corners
    // are other vertices and see only their own triangle.
    const struct { const char* name; float uv[6]; Expected right; size_t vertices; } cases[] = {
        {"mirrored", {1, 0, 0, 0, 0, 1}, {{0, -1, 0}, {-1, 0, 0}, 1, 1, false}, 4},
        {"rotated", {0, -1, 1, -1, 1, 0}, {{0, 1, 0}, {-1, 0, 0}, 1, 1, true}, 6},
    };
    for (const auto& c : cases) {
        Soup soup;
        soup.add(at(0, 0, 0, 0, 0), at(1, 0, 0, 1, 0), at(0, 1, 0, 0, 1));
        soup.add(at(1, 0, 0, c.uv[0], c.uv[1]), at(1, 1, 0, c.uv[2], c.uv[3]), at(0, 1, 0, c.uv[4], c.uv[5]));
        ASSERT_TRUE(soup.run()) << c.name;
        EXPECT_EQ(vertexCount(soup), c.vertices) << c.name;
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(frameIs(soup.frames[i], {{1, 0, 0}, {0, 1, 0}, 1, 1, true})) << c.name << " left " << i;
            EXPECT_TRUE(frameIs(soup.frames[3 + i], c.right)) << c.name << " right " << i;
            EXPECT_EQ(handedness(soup.corners[3 + i].n, soup.frames[3 + i].t, soup.frames[3 + i].b) > 0.0f,
                      c.right.preserving);
        }
    }
}

TEST(MikkTSpace, FreeTrianglesTakeTheFrameOfTheGroupThatReachesThem)
{
    // A maps (u, v) = (y, -x): S = (0, 1, 0), T = (-1, 0, 0). F's texture
    // coordinates lie on a line, so it has no frame of its own: its corners
    // at A's vertices join A's groups, its third corner is reached by none.
    const Expected ofA = {{0, 1, 0}, {-1, 0, 0}, 1, 1, true};
    Soup soup;
    soup.add(at(0, 0, 0, 0, 0), at(1, 0, 0, 0, -1), at(0, 1, 0, 1, 0));
    soup.add(at(0, 0, 0, 0, 0), at(0, 1, 0, 1, 0), at(-1, 0, 0, -1, 0));
    // Alone, a free triangle keeps the frame of unreached corners.
    soup.add(at(5, 0, 0, 0, 0), at(6, 0, 0, 1, 0), at(5, 1, 0, 2, 0));
    ASSERT_TRUE(soup.run());
    const struct { int corner; Expected frame; } cases[] = {
        {3, ofA}, {4, ofA}, {5, sUnreached}, {6, sUnreached}, {7, sUnreached}, {8, sUnreached},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(frameIs(soup.frames[c.corner], c.frame)) << "corner " << c.corner;
}

TEST(MikkTSpace, FreeTriangleTakesTheOrientationOfTheFirstGroup)
{
    // F (free) lies between P, which keeps the winding, and M, which mirrors
    // it; both share their edge's vertices with F. F joins whichever group
    // comes first in triangle order, and the other group passes it by.
    const Corner c0 = at(0, 0, 0, 0, 0), up = at(0, 1, 0, 0, 1), left = at(-1, 0, 0, 0, 0.5f);
    const Corner p[3] = {c0, at(1, 0, 0, 1, 0), up};
    const Corner f[3] = {c0, up, left}; // texture on the line u = 0
    const Corner m[3] = {c0, left, at(-1, -1, 0, 1, 0)};
    for (bool preservingFirst : {true, false}) {
        Soup soup;
        soup.add(f[0], f[1], f[2]);
        const Corner* first = preservingFirst ? p : m;
        const Corner* second = preservingFirst ? m : p;
        soup.add(first[0], first[1], first[2]);
        soup.add(second[0], second[1], second[2]);
        ASSERT_TRUE(soup.run());
        EXPECT_EQ(soup.frames[0].preserving, preservingFirst);
    }
}

TEST(MikkTSpace, MembersPointingApartAverageApart)
{
    // Around c: A (S = (1, 0, 0), T = (0, 1, 0)), the free F, then B with
    // S = (-1, 0, 0), T = (1, -1, 0) / sqrt 2 and magnitudes 2 and sqrt 2. F
    // joins A's group and carries it on to B, but A and B point apart: each
    // keeps its own frame, while F's corner averages both. Padding F out to a
    // fan of free triangles makes the group large enough to search by
    // direction; the frames must not change.
    const float r = std::sqrt(0.5f), h = std::sqrt(0.5f + 0.5f * r), s = std::sqrt(0.5f - 0.5f * r);
    const Expected ofA = {{1, 0, 0}, {0, 1, 0}, 1, 1, true};
    const Expected ofB = {{-1, 0, 0}, {r, -r, 0}, 2, std::sqrt(2.0f), true};
    const Expected ofF = {{0, 0, 0}, {h, s, 0}, 1.5f, (1 + std::sqrt(2.0f)) / 2, true};
    for (int pieces : {1, 40}) {
        Soup soup;
        const Corner c0 = at(0, 0, 0, 0, 0);
        soup.add(c0, at(1, 0, 0, 1, 0), at(0, 1, 0, 0, 1));
        for (int i = 0; i < pieces; ++i) {
            const float a = float(i) / pieces, b = float(i + 1) / pieces;
            soup.add(c0, at(-a, 1, 0, 0, 1 - 2 * a), at(-b, 1, 0, 0, 1 - 2 * b));
        }
        soup.add(c0, at(-1, 1, 0, 0, -1), at(-1, -1, 0, 1, 1));
        ASSERT_TRUE(soup.run());
        const size_t last = soup.corners.size() - 3;
        EXPECT_TRUE(frameIs(soup.frames[0], ofA)) << pieces;
        EXPECT_TRUE(frameIs(soup.frames[last], ofB)) << pieces;
        for (size_t corner = 3; corner < last; corner += 3)
            EXPECT_TRUE(frameIs(soup.frames[corner], ofF, 1e-6f)) << pieces << " corner " << corner;
    }
}

TEST(MikkTSpace, ThreeTrianglesOnAnEdgePairInTriangleOrder)
{
    // Three triangles on the edge a-b: T0 runs a to b, the two others b to a.
    // T0 pairs with the first of them, so only that one shares T0's frame at a;
    // T2 stands out of the plane, and its T projects to nothing against the
    // normal at a.
    const Corner a = at(0, 0, 0, 0, 0), b = at(1, 0, 0, 1, 0);
    const Corner t0[3] = {a, b, at(0.5f, 1, 0, 0.5f, 1)};
    const Corner t1[3] = {b, a, at(0.5f, -1, 0, 0.5f, -1)};
    const Corner t2[3] = {b, a, at(0.5f, 0, 1, 0.5f, -1)};
    const struct { const Corner* order[3]; float t2Bitangent[3]; } cases[] = {
        {{t0, t1, t2}, {0, 0, 0}},
        {{t0, t2, t1}, {0, 1, 0}},
    };
    for (const auto& c : cases) {
        Soup soup;
        for (const Corner* t : c.order)
            soup.add(t[0], t[1], t[2]);
        ASSERT_TRUE(soup.run());
        const int t2At = c.order[1] == t2 ? 1 : 2;
        const Frame& atA = soup.frames[3 * t2At + 1];
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(atA.b[i], c.t2Bitangent[i], 1e-6f) << "t2 second: " << (t2At == 1);
    }
}

TEST(MikkTSpace, DegenerateTrianglesCopyTheFirstGoodCornerOfTheirVertex)
{
    // At c meet P (keeps the winding) and M (mirrors it): two groups. The
    // degenerate D has two corners at c and copies whichever comes first;
    // its corner at a vertex of no good triangle keeps the unreached frame.
    const Corner c0 = at(0, 0, 0, 0, 0);
    const Corner p[3] = {c0, at(1, 0, 0, 1, 0), at(0, 1, 0, 0, 1)};
    const Corner m[3] = {c0, at(0, -1, 0, 0, 1), at(1, 0, 0, 1, 0)};
    const Corner d[3] = {c0, c0, at(7, 7, 7, 0, 0)};
    for (bool pFirst : {true, false}) {
        Soup soup;
        soup.add(pFirst ? p[0] : m[0], pFirst ? p[1] : m[1], pFirst ? p[2] : m[2]);
        soup.add(pFirst ? m[0] : p[0], pFirst ? m[1] : p[1], pFirst ? m[2] : p[2]);
        soup.add(d[0], d[1], d[2]);
        ASSERT_TRUE(soup.run());
        EXPECT_NE(soup.frames[0].preserving, soup.frames[3].preserving);
        for (int corner : {6, 7})
            EXPECT_EQ(std::memcmp(&soup.frames[corner], &soup.frames[0], offsetof(Frame, calls)), 0) << pFirst;
        EXPECT_TRUE(frameIs(soup.frames[8], sUnreached));
    }
}

namespace {

// A wavy grid of quads with unit normals that agree with the winding. Its
// texture is mirrored left of x = 4 (the seam's corners stay shared) and
// shifted from y = 6 up (a seam that splits vertices), with a little jitter
// so that frames differ from vertex to vertex.
Soup wavyGrid(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> jitter(-0.01f, 0.01f);
    std::vector<float> jitterU((width + 1) * (height + 1)), jitterV(jitterU.size());
    for (size_t i = 0; i < jitterU.size(); ++i)
        jitterU[i] = jitter(random), jitterV[i] = jitter(random);
    auto corner = [&](int x, int y, bool upper) {
        const float z = 0.3f * std::sin(0.7f * x) * std::cos(0.5f * y);
        const float dx = 0.21f * std::cos(0.7f * x) * std::cos(0.5f * y);
        const float dy = -0.15f * std::sin(0.7f * x) * std::sin(0.5f * y);
        const float l = std::sqrt(dx * dx + dy * dy + 1.0f);
        const size_t i = size_t(y) * (width + 1) + x;
        const float u = 0.1f * std::fabs(float(x - 4)) + jitterU[i] * (x != 4) + (upper ? 2.0f : 0.0f);
        return at(float(x), float(y), z, u, 0.1f * y + jitterV[i], -dx / l, -dy / l, 1.0f / l);
    };
    Soup soup;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool upper = y >= 6;
            const Corner a = corner(x, y, upper), b = corner(x + 1, y, upper);
            const Corner c = corner(x + 1, y + 1, upper), d = corner(x, y + 1, upper);
            soup.add(a, b, c);
            soup.add(a, c, d);
        }
    return soup;
}

} // namespace

TEST(MikkTSpace, FramesAreUnitPerpendicularAndHandedAsTheirGroup)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        Soup soup = wavyGrid(10, 9, seed);
        const size_t good = soup.corners.size();
        for (size_t i = 0; i < 12; ++i) {
            const Corner& c = soup.corners[(i * 37) % good];
            soup.add(c, c, soup.corners[(i * 53 + 1) % good]);
        }
        ASSERT_TRUE(soup.run());
        for (size_t i = 0; i < good; ++i) {
            const Frame& f = soup.frames[i];
            const float* n = soup.corners[i].n;
            EXPECT_NEAR(dot3(f.t, f.t), 1.0f, 1e-5f) << i;
            EXPECT_NEAR(dot3(f.b, f.b), 1.0f, 1e-5f) << i;
            EXPECT_NEAR(dot3(f.t, n), 0.0f, 1e-5f) << i;
            EXPECT_NEAR(dot3(f.b, n), 0.0f, 1e-5f) << i;
            EXPECT_EQ(handedness(n, f.t, f.b) > 0.0f, f.preserving) << i;
            const Corner* triangle = &soup.corners[i - i % 3];
            const float left = std::min({triangle[0].p[0], triangle[1].p[0], triangle[2].p[0]});
            EXPECT_EQ(f.preserving, left >= 4.0f) << "corner " << i;
        }
        // Both sides of the mirror seam meet at shared vertices.
        EXPECT_LT(vertexCount(soup), good / 3);
        EXPECT_GT(weldedCount(soup), vertexCount(soup));
    }
}

TEST(MikkTSpace, TriangleAndCornerOrderChangeOnlyRounding)
{
    const Soup original = [] {
        Soup soup = wavyGrid(8, 8, 7);
        soup.run();
        return soup;
    }();
    std::mt19937 random(11);
    for (int trial = 0; trial < 3; ++trial) {
        const size_t faces = original.corners.size() / 3;
        std::vector<size_t> order(faces);
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), random);
        std::vector<int> rotation(faces);
        Soup shuffled;
        for (size_t f : order) {
            const int r = int(random() % 3);
            rotation[f] = r;
            shuffled.add(original.corners[3 * f + r], original.corners[3 * f + (r + 1) % 3],
                         original.corners[3 * f + (r + 2) % 3]);
        }
        ASSERT_TRUE(shuffled.run());
        for (size_t k = 0; k < faces; ++k) {
            const size_t f = order[k];
            for (int v = 0; v < 3; ++v) {
                const Frame& was = original.frames[3 * f + (rotation[f] + v) % 3];
                const Frame& now = shuffled.frames[3 * k + v];
                for (int i = 0; i < 3; ++i) {
                    EXPECT_NEAR(now.t[i], was.t[i], 1e-5f);
                    EXPECT_NEAR(now.b[i], was.b[i], 1e-5f);
                }
                EXPECT_NEAR(now.magS, was.magS, 1e-5f * was.magS);
                EXPECT_EQ(now.preserving, was.preserving);
            }
        }
        EXPECT_EQ(weldedCount(shuffled), weldedCount(original));
    }
}

TEST(MikkTSpace, HugeFanAndManyDegenerateTrianglesStayLinear)
{
    const int fan = 200000;
    Soup soup;
    soup.corners.reserve(3 * fan + 3 * 100000);
    const Corner centre = at(0, 0, 0, 0.5f, 0.5f);
    auto rim = [](int i) {
        const float angle = 2.0f * sPi * float(i % fan) / fan;
        const float x = std::cos(angle), y = std::sin(angle);
        return at(x, y, 0, x + 0.5f, y + 0.5f);
    };
    for (int i = 0; i < fan; ++i)
        soup.add(centre, rim(i), rim(i + 1));
    for (int i = 0; i < 100000; ++i)
        soup.add(centre, centre, rim(i));
    ASSERT_TRUE(soup.run());
    const Expected flat = {{1, 0, 0}, {0, 1, 0}, 1, 1, true};
    for (size_t corner : {size_t(0), size_t(3 * fan / 2), size_t(3 * fan - 3)})
        EXPECT_TRUE(frameIs(soup.frames[corner], {flat.t[0], flat.t[1], flat.t[2], flat.b[0], flat.b[1], flat.b[2],
                                                  soup.frames[corner].magS, soup.frames[corner].magT, true},
                            1e-5f));
    EXPECT_EQ(std::memcmp(&soup.frames.back(), &soup.frames[3 * 99999 + 1], offsetof(Frame, calls)), 0);
    EXPECT_EQ(std::memcmp(&soup.frames[soup.frames.size() - 2], &soup.frames[0], offsetof(Frame, calls)), 0);
}
